#include "LinLogWeights.h"

namespace linlog {

LinLogWeights LinLogWeights::compute(const vlt::Graph &graph,
                                     const vlt::DoubleProperty *userWeight) {
  LinLogWeights weights;
  weights.node.assign(graph.nodeCount(), 0.0);
  weights.edge.assign(graph.edgeCount(), 0.0);
  if (userWeight == nullptr) {
    for (unsigned id = 0; id < graph.edgeCount(); ++id) {
      const auto [u, v] = graph.edgeEnds(vlt::edge(id));
      // Both ends are read before either is written, so a self-loop counts
      // once.
      const double uWeight = weights.node[u.id];
      const double vWeight = weights.node[v.id];
      weights.edge[id] = 1.0;
      weights.node[u.id] = uWeight + 1;
      weights.node[v.id] = vWeight + 1;
    }
    return weights;
  }
  // Summed in incidence order, so a node's weight is the same double however
  // its edges were numbered.
  for (vlt::node u : graph.nodes()) {
    double sum = 0;
    for (vlt::edge e : graph.incidence(u)) {
      const double w = 100 * userWeight->getEdgeValue(e) + 1;
      sum += w;
      weights.edge[e.id] = w;
    }
    weights.node[u.id] = sum;
  }
  return weights;
}

} // namespace linlog
