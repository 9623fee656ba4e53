#pragma once
// A graph as read from a file: the host graph, the file's own identifiers and
// the attributes of its nodes, edges and of the graph itself.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include <velto/Graph.h>

#include "AttributeColumn.h"
#include "ColumnSet.h"

/// Nodes get host ids in the order the file first names them, edges in file order.
class GraphDocument {
public:
  vlt::Graph graph;
  /// The file's identifier of every node, by host id.
  std::vector<std::string> nodeIds;
  bool directed = false;
  /// Graph-level data in file order (name, value), e.g. a description.
  std::vector<std::pair<std::string, std::string>> graphAttributes;

  /// The node with this file identifier, made if the file names it first here.
  vlt::node nodeFor(std::string_view id);
  /// The node with this identifier, or the invalid node.
  vlt::node findNode(std::string_view id) const;
  /// Adds a node that the file declares; false if the identifier is taken.
  bool declareNode(std::string_view id, vlt::node &created);
  /// Adds a node whose identifier the caller knows to be new, because it keeps
  /// a faster lookup of its own; the index takes the node in on the next lookup.
  vlt::node addNewNode(std::string_view id);
  /// Adds `count` nodes whose identifiers the caller knows to be new and
  /// writes into nodeIds (empty until then) before any lookup; returns the first.
  vlt::node addNewNodes(std::size_t count);
  /// Makes room for this many more nodes, so a reader that knows the count
  /// pays for one allocation (and fails at once if memory is short).
  void reserveNodes(std::size_t count);

  /// The node or edge column of this name, made with `kind` if absent.
  AttributeColumn &nodeColumn(const std::string &name, AttributeColumn::Kind kind);
  AttributeColumn &edgeColumn(const std::string &name, AttributeColumn::Kind kind);
  const AttributeColumn *findNodeColumn(const std::string &name) const;
  const AttributeColumn *findEdgeColumn(const std::string &name) const;
  const std::vector<std::unique_ptr<AttributeColumn>> &nodeColumns() const {
    return nodeColumns_.all();
  }
  const std::vector<std::unique_ptr<AttributeColumn>> &edgeColumns() const {
    return edgeColumns_.all();
  }

private:
  /// Takes the nodes added since the last lookup into the index.
  void catchUpIndex() const;
  void growNodeCapacity();

  // Transparent hashing: lookups by string_view build no temporary string.
  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const noexcept {
      return std::hash<std::string_view>()(id);
    }
  };
  // Built lazily, so that a reader with its own lookup pays for it only if
  // someone looks a node up later. Lookups are not safe to run concurrently.
  mutable std::unordered_map<std::string, vlt::node, IdHash, std::equal_to<>> index_;
  mutable std::size_t indexed_ = 0;
  ColumnSet nodeColumns_;
  ColumnSet edgeColumns_;
  std::size_t nodeCapacity_ = 0;
};
