#pragma once
// The host graph: nodes and edges with dense ids, incidence in insertion order.
#include <cstdint>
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
/// Adding an element is amortised O(1); every query is O(1). The incidence
/// lists share one array, each node a slice of it, so that a graph of
/// millions of nodes costs no allocation per node: a list that outgrows its
/// slice moves to the end of the array with twice the room, and the array is
/// compacted once the slices left behind take more room than the lists.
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
  /// The edges touching `n`, as `incidentEdges` yields them; valid until
  /// the next edge is added.
  std::span<const edge> incidence(node n) const {
    const Slice &slice = slices_[n.id];
    return {pool_.data() + slice.start, slice.size};
  }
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
  unsigned degree(node n) const { return slices_[n.id].size; }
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
  void detach(PropertyInterface *p);

  /// A node's incidence list: pool_[start .. start + size), room for `room`.
  struct Slice {
    std::uint64_t start = 0;
    std::uint32_t size = 0;
    std::uint32_t room = 0;
  };
  /// Gives every node at least `needed[v]` more room, moving the lists that
  /// lack it, in node order, to the end of the pool.
  void makeRoom(const std::vector<std::uint32_t> &needed);
  /// Appends `e` to node `v`'s list, moving the list if it is full.
  void append(unsigned v, edge e);
  /// Moves node `v`'s list to the end of the pool with room for `room` edges.
  void moveSlice(unsigned v, std::uint32_t room);
  /// Compacts the pool once the slices left behind outweigh the lists.
  void compactIfWasteful();
  /// Rewrites the pool with the lists in node order and no room to spare.
  void compact();

  std::vector<node> nodes_;
  std::vector<std::pair<node, node>> ends_;
  std::vector<Slice> slices_;
  std::vector<edge> pool_;
  /// Pool entries that no slice owns any more.
  std::uint64_t abandoned_ = 0;
  std::vector<PropertyInterface *> properties_;
};

} // namespace vlt
