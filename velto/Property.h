#pragma once
// Contiguous per-node and per-edge values, indexed by element id.
// Reads and writes are inline and non-virtual: they are the layout's hot path.
#include <algorithm>
#include <type_traits>
#include <vector>
#include <velto/Graph.h>
#include <velto/Node.h>
#include <velto/PropertyInterface.h>

namespace vlt {

/// Values of type NodeValue per node and EdgeValue per edge, stored as
/// NodeStore / EdgeStore (bool is stored as a byte to stay addressable).
template <typename NodeValue, typename EdgeValue, typename NodeStore = NodeValue,
          typename EdgeStore = EdgeValue>
class Property : public PropertyInterface {
  using NodeRead =
      std::conditional_t<std::is_same_v<NodeValue, NodeStore> && !std::is_arithmetic_v<NodeValue>,
                         const NodeValue &, NodeValue>;
  using EdgeRead =
      std::conditional_t<std::is_same_v<EdgeValue, EdgeStore> && !std::is_arithmetic_v<EdgeValue>,
                         const EdgeValue &, EdgeValue>;

public:
  Property(Graph *graph, std::string name = "") : PropertyInterface(graph, std::move(name)) {
    if (graph) resize(graph->nodeCount(), graph->edgeCount());
  }

  NodeRead getNodeValue(node n) const { return static_cast<NodeRead>(nodeValues_[n.id]); }
  EdgeRead getEdgeValue(edge e) const { return static_cast<EdgeRead>(edgeValues_[e.id]); }
  void setNodeValue(node n, const NodeValue &v) { nodeValues_[n.id] = static_cast<NodeStore>(v); }
  void setEdgeValue(edge e, const EdgeValue &v) { edgeValues_[e.id] = static_cast<EdgeStore>(v); }

  /// Sets every node, and the default for nodes added later.
  void setAllNodeValue(const NodeValue &v) {
    nodeDefault_ = static_cast<NodeStore>(v);
    std::fill(nodeValues_.begin(), nodeValues_.end(), nodeDefault_);
  }
  /// Sets every edge, and the default for edges added later.
  void setAllEdgeValue(const EdgeValue &v) {
    edgeDefault_ = static_cast<EdgeStore>(v);
    std::fill(edgeValues_.begin(), edgeValues_.end(), edgeDefault_);
  }

  /// Copies every value and default of `other`. The sizes stay those of this
  /// property's own graph, so a copy from a property of another graph can
  /// never leave elements without a value: ids that `other` lacks take its default.
  void copyValues(const Property &other) {
    if (this == &other) return;
    nodeDefault_ = other.nodeDefault_;
    edgeDefault_ = other.edgeDefault_;
    copyResized(nodeValues_, other.nodeValues_, nodeDefault_);
    copyResized(edgeValues_, other.edgeValues_, edgeDefault_);
  }

  /// The contiguous node values, for bulk readers and writers.
  const std::vector<NodeStore> &nodeValues() const { return nodeValues_; }

protected:
  void resize(unsigned nodes, unsigned edges) override {
    nodeValues_.resize(nodes, nodeDefault_);
    edgeValues_.resize(edges, edgeDefault_);
  }

private:
  template <typename Store>
  static void copyResized(std::vector<Store> &to, const std::vector<Store> &from,
                          const Store &fill) {
    const std::size_t size = to.size();
    to.assign(from.begin(), from.begin() + std::min(size, from.size()));
    to.resize(size, fill);
  }

  std::vector<NodeStore> nodeValues_;
  std::vector<EdgeStore> edgeValues_;
  NodeStore nodeDefault_{};
  EdgeStore edgeDefault_{};
};

} // namespace vlt
