#pragma once
// The total LinLog energy of a layout, the one score of every LinLog minimiser.
#include <LinLogLayout/EnergyFactors.h>
#include <LinLogLayout/LinLogWeights.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

namespace linlog {

/// The three sums of the energy, already multiplied by their factors.
struct EnergyTerms {
  double attraction = 0;
  double repulsion = 0;
  double gravitation = 0;
  /// True when the repulsion was summed over all pairs, false for Barnes-Hut.
  bool exact = true;
  double total() const { return attraction + repulsion + gravitation; }
};

/// What the energy needs besides the graph, its weights and the layout.
struct EnergyModel {
  double attrExponent = 1.0;
  double repuExponent = 0.0;
  EnergyFactors factors;
  unsigned dim = 2;
};

/// E = sum over edges {u,v} of w_e F_a(d(u,v))
///   - repuFactor sum over unordered pairs {u,v} of w_u w_v F_r(d(u,v))
///   + gravFactor sum over nodes of w_u F_a(d(u, barycentre)),
/// with F_k(x) = x^k / k and ln x for k = 0, the barycentre weighted by the
/// node weights. Terms at distance 0 add nothing (a self-loop, coincident
/// nodes). The repulsion is exact over all pairs up to `exactNodeLimit`
/// nodes, O(n^2 / threads); above it a Barnes-Hut sum with opening angle
/// `theta`, O(n log n / threads), within about 0.1 % of the exact value on
/// spread layouts. Parallel with fixed-order sums: the value does not depend
/// on the thread count (0 = every hardware thread).
class LinLogEnergy {
public:
  static constexpr unsigned exactNodeLimit = 10000;
  static constexpr double theta = 0.25;

  static EnergyTerms evaluate(const vlt::Graph &graph,
                              const vlt::LayoutProperty &layout,
                              const LinLogWeights &weights,
                              const EnergyModel &model, unsigned threads = 0);
  /// The same for the user's parameters: weights and factors derived as every
  /// LinLog algorithm derives them (`userWeight` may be null).
  static EnergyTerms evaluate(const vlt::Graph &graph,
                              const vlt::LayoutProperty &layout,
                              const vlt::DoubleProperty *userWeight,
                              double attrExponent, double repuExponent,
                              double gravitationFactor, bool is3D,
                              unsigned threads = 0);
};

} // namespace linlog
