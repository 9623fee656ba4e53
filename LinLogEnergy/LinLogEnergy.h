#pragma once
// The total LinLog energy of a layout, the one score of every LinLog minimiser.
#include <LinLogModel/EnergyModel.h>
#include <LinLogModel/EnergyTerms.h>
#include <LinLogModel/LinLogWeights.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

namespace linlog {

/// The energy ExactEnergy defines, of a host graph and layout. The repulsion
/// is exact over all pairs up to `exactNodeLimit`
/// nodes, O(n^2 / threads); above it a Barnes-Hut sum with opening angle
/// `theta`, O(n log n / threads), within about 0.1 % of the exact value on
/// spread layouts. Parallel with fixed-order sums: the value does not depend
/// on the thread count (0 = every hardware thread).
class LinLogEnergy {
public:
  static constexpr unsigned exactNodeLimit = 10000;
  static constexpr double theta = 0.35;

  static EnergyTerms evaluate(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                              const LinLogWeights &weights, const EnergyModel &model,
                              unsigned threads = 0);
  /// The same for the user's parameters: weights and factors derived as every
  /// LinLog algorithm derives them (`userWeight` may be null).
  static EnergyTerms evaluate(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                              const vlt::DoubleProperty *userWeight, double attrExponent,
                              double repuExponent, double gravitationFactor, bool is3D,
                              unsigned threads = 0);
};

} // namespace linlog
