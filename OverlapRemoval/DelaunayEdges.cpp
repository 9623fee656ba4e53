#include "DelaunayEdges.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <algorithm>

namespace overlap {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<unsigned, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

} // namespace

std::vector<NodePair> delaunayEdges(const std::vector<double> &x, const std::vector<double> &y) {
  std::vector<std::pair<Kernel::Point_2, unsigned>> points;
  points.reserve(x.size());
  for (unsigned i = 0; i < x.size(); ++i) points.push_back({Kernel::Point_2(x[i], y[i]), i});
  // The range insertion sorts the points along a space-filling curve first.
  const Delaunay triangulation(points.begin(), points.end());
  std::vector<NodePair> edges;
  edges.reserve(3 * x.size());
  for (auto e = triangulation.finite_edges_begin(); e != triangulation.finite_edges_end(); ++e) {
    const auto face = e->first;
    const unsigned a = face->vertex(face->cw(e->second))->info();
    const unsigned b = face->vertex(face->ccw(e->second))->info();
    edges.push_back({std::min(a, b), std::max(a, b)});
  }
  std::sort(edges.begin(), edges.end());
  return edges;
}

} // namespace overlap
