#pragma once
// The host graph: nodes and edges with dense ids, incidence in insertion order.
#include <span>
#include <string>
#include <utility>
#include <vector>
#include <velto/Iterator.h>
#include <velto/Node.h>

namespace vlt {

class PropertyInterface;
class PluginProgress;
class DataSet;

/// A directed multigraph that grows only. Nodes and edges get ids 0, 1, 2, ...
/// in creation order; properties attached to the graph grow with it.
/// Adding an element is amortised O(1); every query is O(1).
class Graph {
public:
  Graph() = default;
  Graph(const Graph &) = delete;
  Graph &operator=(const Graph &) = delete;
  ~Graph();

  /// Adds one node and returns it.
  node addNode();
  /// Adds `count` nodes at once (ids follow on); returns the first.
  node addNodes(unsigned count);
  /// Adds an edge from `source` to `target`; both must be nodes of this graph.
  edge addEdge(node source, node target);
  /// Adds the edges (source, target) in order, as that many addEdge calls
  /// would, with every incidence list grown once to its final size and the
  /// lists filled on several threads: for millions of edges this is many
  /// times faster and leaves no slack. Returns the first new edge.
  edge addEdges(std::vector<std::pair<node, node>> ends);
  /// Reserves room for this many more nodes and edges.
  void reserve(unsigned nodes, unsigned edges);

  unsigned nodeCount() const { return static_cast<unsigned>(nodes_.size()); }
  unsigned edgeCount() const { return static_cast<unsigned>(ends_.size()); }
  bool isElement(node n) const { return n.id < nodes_.size(); }
  bool isElement(edge e) const { return e.id < ends_.size(); }

  /// A new iterator over all nodes, in ascending id order.
  Iterator<node> *allNodes() const;
  /// A new iterator over all edges, in ascending id order.
  Iterator<edge> *allEdges() const;
  /// A new iterator over the edges touching `n`, in insertion order; a self-loop once.
  Iterator<edge> *incidentEdges(node n) const;

  /// All nodes in ascending id order, for loops that must not pay for iterators.
  const std::vector<node> &nodes() const { return nodes_; }
  /// The edges touching `n`, as `incidentEdges` yields them.
  const std::vector<edge> &incidence(node n) const { return incidence_[n.id]; }
  /// (source, target) as the edge was added.
  const std::pair<node, node> &edgeEnds(edge e) const { return ends_[e.id]; }
  /// The ends of every edge, by edge id, for loops over plain arrays.
  const std::vector<std::pair<node, node>> &allEdgeEnds() const { return ends_; }
  node source(edge e) const { return ends_[e.id].first; }
  node target(edge e) const { return ends_[e.id].second; }
  /// The end of `e` that is not `n`; `n` itself for a self-loop.
  node oppositeNode(edge e, node n) const {
    const auto &ends = ends_[e.id];
    return ends.first == n ? ends.second : ends.first;
  }
  unsigned degree(node n) const { return static_cast<unsigned>(incidence_[n.id].size()); }
  /// Number of properties attached to the graph now (they detach when destroyed).
  unsigned propertyCount() const { return static_cast<unsigned>(properties_.size()); }

  /// Runs the registered property algorithm `algorithm` into `result` with
  /// `parameters` (its declared defaults when null). On failure returns false
  /// and `errorMessage` says why: no such algorithm, a result of another
  /// graph, or the algorithm's own reason. On success `errorMessage` is untouched.
  bool applyPropertyAlgorithm(const std::string &algorithm, PropertyInterface *result,
                              std::string &errorMessage, PluginProgress *progress = nullptr,
                              DataSet *parameters = nullptr);

private:
  friend class PropertyInterface;
  void attach(PropertyInterface *p);
  /// The new edges that touch each range of nodes: those of range r are
  /// edges[start[r] .. start[r + 1]), in edge order.
  struct IncidenceShares {
    std::vector<unsigned> edges;
    std::vector<std::size_t> start;
  };
  /// Nodes [first, second) of part `part` of `parts`.
  std::pair<unsigned, unsigned> nodeRange(std::size_t part, std::size_t parts) const;
  IncidenceShares shareByRange(unsigned firstEdge, std::size_t parts) const;
  /// Appends `edges`, in their order, to the incidence lists of nodes [beginNode, endNode).
  void fillIncidence(std::span<const unsigned> edges, unsigned beginNode, unsigned endNode);
  void detach(PropertyInterface *p);

  std::vector<node> nodes_;
  std::vector<std::pair<node, node>> ends_;
  std::vector<std::vector<edge>> incidence_;
  std::vector<PropertyInterface *> properties_;
};

} // namespace vlt
