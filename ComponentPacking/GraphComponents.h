#pragma once
// The connected components of a graph, edges taken without direction.
#include <vector>
#include <velto/Graph.h>

namespace packing {

/// Components numbered by their smallest node id (the component of node 0
/// is 0, and so on), each with its nodes in ascending id order. O(n + m).
class GraphComponents {
public:
  explicit GraphComponents(const vlt::Graph &graph);
  unsigned count() const { return static_cast<unsigned>(members_.size()); }
  const std::vector<unsigned> &members(unsigned component) const { return members_[component]; }
  unsigned componentOf(unsigned node) const { return componentOf_[node]; }

private:
  std::vector<unsigned> componentOf_;
  std::vector<std::vector<unsigned>> members_;
};

} // namespace packing
