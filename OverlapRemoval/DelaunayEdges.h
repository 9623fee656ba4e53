#pragma once
// The edges of the Delaunay triangulation of the disc centres: the
// proximity graph whose lengths overlap removal adjusts.
#include <vector>

#include "OverlapScan.h"

namespace overlap {

/// Triangulates the centres with CGAL (exact predicates) and returns the
/// finite edges, sorted, as node pairs. Of several nodes on the same point
/// only one takes part; the overlap scan finds the others. O(n log n).
std::vector<NodePair> delaunayEdges(const std::vector<double> &x, const std::vector<double> &y);

/// The same on all threads of the calling arena, for large drawings: the
/// points are cut into tiles of equal counts, each triangulated with the
/// points within `halo` of its box, and an edge is kept from the tile of
/// either end. A Delaunay edge stays one when other points are left out, so
/// every edge up to `halo` long is found; longer ones may be missing, and
/// edges the whole triangulation would not have may join them. The same
/// result for any thread count; below two tiles' worth of points, or with
/// halos as wide as the tiles, exactly delaunayEdges.
std::vector<NodePair> tiledDelaunayEdges(const std::vector<double> &x, const std::vector<double> &y,
                                         double halo);

} // namespace overlap
