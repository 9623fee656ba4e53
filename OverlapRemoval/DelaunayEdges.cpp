#include "DelaunayEdges.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>
#include <tuple>

namespace overlap {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<unsigned, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

// A tile of about this many points is triangulated on one thread in about
// 10 ms; fewer points per tile would grow the halos' share.
constexpr std::size_t tilePoints = 8192;
/// The finite edges of the triangulation of the points `ids` for which
/// `keep(a, b)` holds, appended to `edges` as node pairs, the smaller first.
template <typename Keep>
void triangulate(const std::vector<double> &x, const std::vector<double> &y,
                 const std::vector<unsigned> &ids, Keep &&keep, std::vector<NodePair> &edges) {
  std::vector<std::pair<Kernel::Point_2, unsigned>> points;
  points.reserve(ids.size());
  for (unsigned i : ids) points.push_back({Kernel::Point_2(x[i], y[i]), i});
  // The range insertion sorts the points along a space-filling curve first.
  const Delaunay triangulation(points.begin(), points.end());
  for (auto e = triangulation.finite_edges_begin(); e != triangulation.finite_edges_end(); ++e) {
    const auto face = e->first;
    const unsigned a = face->vertex(face->cw(e->second))->info();
    const unsigned b = face->vertex(face->ccw(e->second))->info();
    if (keep(a, b)) edges.push_back({std::min(a, b), std::max(a, b)});
  }
}

/// Per point its tile: columns of equal counts along x, each cut into
/// tiles of equal counts along y (ties by the other axis, then by id).
std::vector<unsigned> tileOfPoints(const std::vector<double> &x, const std::vector<double> &y,
                                   unsigned columns, unsigned rows) {
  const std::size_t n = x.size();
  std::vector<unsigned> order(n), tile(n);
  std::iota(order.begin(), order.end(), 0u);
  // The orders are total, so the parallel sorts give one result.
  tbb::parallel_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) {
    return std::tie(x[a], y[a], a) < std::tie(x[b], y[b], b);
  });
  tbb::parallel_for(0u, columns, [&](unsigned c) {
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(c * n / columns);
    const auto last = order.begin() + static_cast<std::ptrdiff_t>((c + 1) * n / columns);
    std::sort(first, last, [&](unsigned a, unsigned b) {
      return std::tie(y[a], x[a], a) < std::tie(y[b], x[b], b);
    });
    const std::size_t count = static_cast<std::size_t>(last - first);
    for (std::size_t k = 0; k < count; ++k)
      tile[first[static_cast<std::ptrdiff_t>(k)]] =
          c * rows + static_cast<unsigned>(k * rows / count);
  });
  return tile;
}

} // namespace

std::vector<NodePair> delaunayEdges(const std::vector<double> &x, const std::vector<double> &y) {
  std::vector<unsigned> ids(x.size());
  std::iota(ids.begin(), ids.end(), 0u);
  std::vector<NodePair> edges;
  edges.reserve(3 * x.size());
  triangulate(x, y, ids, [](unsigned, unsigned) { return true; }, edges);
  std::sort(edges.begin(), edges.end());
  return edges;
}

std::vector<NodePair> tiledDelaunayEdges(const std::vector<double> &x, const std::vector<double> &y,
                                         double halo) {
  const std::size_t n = x.size();
  if (n < 2 * tilePoints) return delaunayEdges(x, y);
  const std::size_t tiles = (n + tilePoints - 1) / tilePoints;
  const unsigned columns = static_cast<unsigned>(std::lround(std::sqrt(double(tiles))));
  const unsigned rows = static_cast<unsigned>((tiles + columns - 1) / columns);
  const auto [minX, maxX] = std::minmax_element(x.begin(), x.end());
  const auto [minY, maxY] = std::minmax_element(y.begin(), y.end());
  // Halos as wide as the tiles would triangulate most points many times.
  if (halo * std::max(columns, rows) > std::max(*maxX - *minX, *maxY - *minY))
    return delaunayEdges(x, y);
  const std::vector<unsigned> tile = tileOfPoints(x, y, columns, rows);
  std::vector<std::vector<NodePair>> perTile(columns * rows);
  tbb::parallel_for(0u, columns * rows, [&](unsigned t) {
    double left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    for (std::size_t i = 0; i < n; ++i)
      if (tile[i] == t) {
        left = std::min(left, x[i]);
        right = std::max(right, x[i]);
        bottom = std::min(bottom, y[i]);
        top = std::max(top, y[i]);
      }
    std::vector<unsigned> ids;
    for (unsigned i = 0; i < n; ++i)
      if (x[i] >= left - halo && x[i] <= right + halo && y[i] >= bottom - halo &&
          y[i] <= top + halo)
        ids.push_back(i);
    triangulate(x, y, ids, [&](unsigned a, unsigned b) { return tile[a] == t || tile[b] == t; },
                perTile[t]);
  });
  std::vector<NodePair> edges;
  for (const std::vector<NodePair> &part : perTile) edges.insert(edges.end(), part.begin(), part.end());
  tbb::parallel_sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

} // namespace overlap
