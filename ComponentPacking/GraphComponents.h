#pragma once
// The connected components of a graph, edges taken without direction.
#include <span>
#include <vector>
#include <velto/Graph.h>

namespace packing {

/// Components numbered by their smallest node id (the component of node 0
/// is 0, and so on), each with its nodes in ascending id order. O(n + m),
/// the edges joined on all threads of the calling arena; the components do
/// not depend on the order of the joins, so neither does the result.
class GraphComponents {
public:
  explicit GraphComponents(const vlt::Graph &graph);
  unsigned count() const { return static_cast<unsigned>(firstMember_.size() - 1); }
  std::span<const unsigned> members(unsigned component) const {
    return std::span(members_).subspan(firstMember_[component],
                                       firstMember_[component + 1] - firstMember_[component]);
  }
  unsigned componentOf(unsigned node) const { return componentOf_[node]; }

private:
  std::vector<unsigned> componentOf_;
  /// The members of every component, component after component, and where
  /// each component's run starts (one more entry: the end).
  std::vector<unsigned> members_, firstMember_;
};

} // namespace packing
