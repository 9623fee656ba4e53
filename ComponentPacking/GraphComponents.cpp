#include "GraphComponents.h"

#include <numeric>

namespace packing {

namespace {

unsigned findRoot(std::vector<unsigned> &parent, unsigned v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

} // namespace

GraphComponents::GraphComponents(const vlt::Graph &graph) {
  const unsigned n = graph.nodeCount();
  std::vector<unsigned> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  for (unsigned e = 0; e < graph.edgeCount(); ++e) {
    const auto &[s, t] = graph.edgeEnds(vlt::edge(e));
    const unsigned a = findRoot(parent, s.id), b = findRoot(parent, t.id);
    // The smaller id becomes the root, so that roots are the smallest members.
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
  componentOf_.resize(n);
  std::vector<unsigned> numberOfRoot(n, 0);
  for (unsigned v = 0; v < n; ++v) {
    const unsigned root = findRoot(parent, v);
    if (root == v) {
      numberOfRoot[v] = count();
      members_.emplace_back();
    }
    componentOf_[v] = numberOfRoot[root];
    members_[componentOf_[v]].push_back(v);
  }
}

} // namespace packing
