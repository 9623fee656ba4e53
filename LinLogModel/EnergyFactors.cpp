/*
 * Sums the node and edge weights in one pass over the graph, then turns the two sums and the
 * exponents into the repulsion and gravitation factors.
 */
#include "EnergyFactors.h"

#include <cmath>

namespace linlog {

EnergyFactors EnergyFactors::scale(const vlt::Graph &graph, const LinLogWeights &weights,
                                   double attrExponent, double repuExponent,
                                   double gravitationFactor) {
  // Edge weights are summed from both ends, in node then incidence order.
  double attrSum = 0;
  double repuSum = 0;
  for (vlt::node u : graph.nodes()) {
    repuSum += weights.node[u.id];
    for (vlt::edge e : graph.incidence(u)) attrSum += weights.edge[e.id];
  }
  EnergyFactors factors;
  factors.gravFactor = gravitationFactor;
  if (repuSum > 0 && attrSum > 0) {
    // With both sums 4 and exponents 1 and 0, density is 0.25, repuFactor is 0.25 * 2 = 0.5 and
    // gravFactor equals gravitationFactor.
    const double density = attrSum / repuSum / repuSum;
    factors.repuFactor = density * std::pow(repuSum, (attrExponent - repuExponent) * 0.5);
    factors.gravFactor =
        density * repuSum * std::pow(gravitationFactor, attrExponent - repuExponent);
  }
  return factors;
}

} // namespace linlog
