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

} // namespace overlap
