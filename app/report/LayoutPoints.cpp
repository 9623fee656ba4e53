/*
 * Copies a layout's positions into one flat array indexed by node id and gives the Euclidean
 * distance between two of them.
 */
#include "LayoutPoints.h"

#include <cmath>

LayoutPoints LayoutPoints::of(const LaidOutGraph &graph) {
  LayoutPoints points;
  points.dim = graph.is3D ? 3 : 2;
  const std::size_t n = graph.document.graph.nodeCount();
  points.coordinates.resize(n * points.dim);
  for (vlt::node v : graph.document.graph.nodes()) {
    const vlt::Coord &p = graph.position(v);
    // Node 4 of a 3D layout starts at index 12; ids have to lie below the node count.
    double *out = points.coordinates.data() + std::size_t(v.id) * points.dim;
    for (unsigned k = 0; k < points.dim; ++k) out[k] = p[k];
  }
  return points;
}

double LayoutPoints::distance(std::size_t a, std::size_t b) const {
  const double *p = at(a), *q = at(b);
  double sum = 0;
  for (unsigned k = 0; k < dim; ++k) sum += (p[k] - q[k]) * (p[k] - q[k]);
  return std::sqrt(sum);
}
