#pragma once
// The node and edge weights of the LinLog energy.
#include <vector>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>

namespace linlog {

/// LinLog weights by element id. Without user weights an edge weighs 1 and a
/// node its degree, so an isolated node never moves; with user weights an
/// edge weighs 100 x weight + 1 and a node the sum of its edges. A self-loop
/// counts once at its node. O(n + m).
struct LinLogWeights {
  std::vector<double> node;
  std::vector<double> edge;

  static LinLogWeights compute(const vlt::Graph &graph, const vlt::DoubleProperty *userWeight);
};

} // namespace linlog
