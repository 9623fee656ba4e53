#include "GraphDocument.h"

#include <algorithm>

vlt::node GraphDocument::nodeFor(std::string_view id) {
  vlt::node n = findNode(id);
  if (!n.isValid()) declareNode(id, n);
  return n;
}

vlt::node GraphDocument::findNode(std::string_view id) const {
  catchUpIndex();
  auto it = index_.find(id);
  return it == index_.end() ? vlt::node() : it->second;
}

void GraphDocument::catchUpIndex() const {
  // The first of repeated identifiers keeps the name, as a lookup found it.
  for (; indexed_ < nodeIds.size(); ++indexed_)
    index_.try_emplace(nodeIds[indexed_], vlt::node(static_cast<std::uint32_t>(indexed_)));
}

void GraphDocument::growNodeCapacity() {
  if (nodeIds.size() == nodeIds.capacity())
    nodeIds.reserve(std::max<std::size_t>(64, 2 * nodeIds.size()));
  const unsigned count = graph.nodeCount();
  if (count >= nodeCapacity_) {
    // Room is made ahead, geometrically, so that adding the node itself
    // cannot run out of memory half-way.
    const unsigned more = std::max(64u, count);
    graph.reserve(more, 0);
    nodeCapacity_ = count + more;
  }
}

bool GraphDocument::declareNode(std::string_view id, vlt::node &created) {
  if (findNode(id).isValid()) return false;
  // Every allocation happens before the first change, so that running out of
  // memory leaves the index, the ids and the graph in step.
  growNodeCapacity();
  std::string copy(id);
  auto it = index_.try_emplace(std::string(id), vlt::node()).first;
  try {
    created = graph.addNode();
  } catch (...) {
    index_.erase(it);
    throw;
  }
  it->second = created;
  nodeIds.push_back(std::move(copy));
  indexed_ = nodeIds.size();
  return true;
}

vlt::node GraphDocument::addNewNode(std::string_view id) {
  growNodeCapacity();
  std::string copy(id);
  const vlt::node created = graph.addNode();
  nodeIds.push_back(std::move(copy));
  return created;
}

vlt::node GraphDocument::addNewNodes(std::size_t count) {
  const vlt::node first(graph.nodeCount());
  if (count == 0) return first;
  nodeIds.resize(nodeIds.size() + count);
  graph.addNodes(static_cast<unsigned>(count));
  nodeCapacity_ = std::max<std::size_t>(nodeCapacity_, graph.nodeCount());
  return first;
}

void GraphDocument::reserveNodes(std::size_t count) {
  nodeIds.reserve(nodeIds.size() + count);
  graph.reserve(static_cast<unsigned>(count), 0);
  nodeCapacity_ = std::max<std::size_t>(nodeCapacity_, graph.nodeCount() + count);
}

AttributeColumn &GraphDocument::nodeColumn(const std::string &name, AttributeColumn::Kind kind) {
  return nodeColumns_.column(name, kind);
}
AttributeColumn &GraphDocument::edgeColumn(const std::string &name, AttributeColumn::Kind kind) {
  return edgeColumns_.column(name, kind);
}
const AttributeColumn *GraphDocument::findNodeColumn(const std::string &name) const {
  return nodeColumns_.find(name);
}
const AttributeColumn *GraphDocument::findEdgeColumn(const std::string &name) const {
  return edgeColumns_.find(name);
}
