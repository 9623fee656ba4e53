#pragma once
// The scaled repulsion and gravitation factors of the LinLog energy.
#include <velto/Graph.h>

#include "LinLogWeights.h"

namespace linlog {

/// Factors that make layouts of graphs of any size and density comparable:
/// the repulsion is scaled by the edge density and the gravitation by the
/// total node weight, both for the user's exponents. O(n + m).
struct EnergyFactors {
  double repuFactor = 1.0;
  double gravFactor = 0.0;

  /// Scales `gravitationFactor` (the user's value) and derives the
  /// repulsion factor. A graph without node or edge weight keeps the user's
  /// gravitation and a repulsion factor of 1.
  static EnergyFactors scale(const vlt::Graph &graph, const LinLogWeights &weights,
                             double attrExponent, double repuExponent, double gravitationFactor);
};

} // namespace linlog
