#pragma once
// The LinLog energy of a layout, summed exactly over every edge, pair and node.
#include <cstddef>
#include <functional>

#include "EnergyModel.h"
#include "EnergyTerms.h"
#include "WeightedLayout.h"

namespace linlog {

/// Adds part(0), part(1), ..., part(count - 1) in that order. A caller may
/// compute the parts at once on many threads; as long as it adds them in
/// index order the sum is the same double as one thread's.
using PartSum =
    std::function<double(std::size_t count, const std::function<double(std::size_t)> &part)>;

/// E = sum over edges {u,v} of w_e F_a(d(u,v))
///   - repuFactor sum over unordered pairs {u,v} of w_u w_v F_r(d(u,v))
///   + gravFactor sum over nodes of w_u F_a(d(u, barycentre)),
/// with F_k the energy kernel and the barycentre weighted by the node
/// weights. Terms at distance 0 add nothing (a self-loop, coincident
/// nodes). Each sum is cut into fixed parts of edges, rows of pairs and
/// nodes, added in part order, so its value does not depend on how the
/// parts are run. O(n^2 + m).
class ExactEnergy {
public:
  static constexpr std::size_t edgesPerPart = 4096;
  static constexpr std::size_t rowsPerPart = 16;
  static constexpr std::size_t nodesPerPart = 4096;

  ExactEnergy(const WeightedLayout &layout, const EnergyModel &model)
      : layout_(layout), model_(model) {}

  /// The parts one after another, on the calling thread.
  static double inOrder(std::size_t count, const std::function<double(std::size_t)> &part);
  /// How many parts of `size` items a sum over `items` items has.
  static std::size_t partCount(std::size_t items, std::size_t size) {
    return (items + size - 1) / size;
  }

  double attraction(const PartSum &sum = inOrder) const;
  double repulsion(const PartSum &sum = inOrder) const;
  double gravitation(const PartSum &sum = inOrder) const;
  /// Attraction, repulsion and gravitation, computed in that order.
  EnergyTerms terms(const PartSum &sum = inOrder) const;

private:
  const WeightedLayout &layout_;
  const EnergyModel &model_;
};

} // namespace linlog
