#pragma once
// A weighted graph and its layout in plain arrays, as the energy sums read it.
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <velto/Node.h>

namespace linlog {

/// Node u sits at positions[u * dim .. u * dim + dim) and weighs
/// nodeWeight[u]; edge e joins edgeEnds[e] and weighs edgeWeight[e]. The
/// arrays belong to the caller.
struct WeightedLayout {
  unsigned dim = 2;
  std::span<const double> positions;
  std::span<const double> nodeWeight;
  std::span<const std::pair<vlt::node, vlt::node>> edgeEnds;
  std::span<const double> edgeWeight;

  std::size_t nodeCount() const { return nodeWeight.size(); }
  const double *at(std::size_t u) const { return &positions[u * dim]; }

  /// The Euclidean distance of two points of `dim` coordinates.
  static double distance(const double *a, const double *b, unsigned dim) {
    double sum = 0;
    for (unsigned k = 0; k < dim; ++k) {
      const double d = a[k] - b[k];
      sum += d * d;
    }
    return std::sqrt(sum);
  }

  /// The barycentre weighted by the node weights, summed in id order, into
  /// centre[0 .. dim); the origin when no node weighs anything. O(n).
  void barycentre(double *centre) const;
};

} // namespace linlog
