#include "GraphDocument.h"

vlt::node GraphDocument::nodeFor(std::string_view id) {
  auto it = index_.find(std::string(id));
  if (it != index_.end()) return it->second;
  vlt::node created;
  declareNode(id, created);
  return created;
}

vlt::node GraphDocument::findNode(std::string_view id) const {
  auto it = index_.find(std::string(id));
  return it == index_.end() ? vlt::node() : it->second;
}

bool GraphDocument::declareNode(std::string_view id, vlt::node &created) {
  auto [it, inserted] = index_.try_emplace(std::string(id), vlt::node());
  if (!inserted) return false;
  created = graph.addNode();
  it->second = created;
  nodeIds.emplace_back(id);
  return true;
}

namespace {
AttributeColumn &columnIn(std::vector<std::unique_ptr<AttributeColumn>> &columns,
                          const std::string &name, AttributeColumn::Kind kind) {
  for (auto &c : columns)
    if (c->name() == name) return *c;
  columns.push_back(std::make_unique<AttributeColumn>(name, kind));
  return *columns.back();
}
const AttributeColumn *findIn(const std::vector<std::unique_ptr<AttributeColumn>> &columns,
                              const std::string &name) {
  for (const auto &c : columns)
    if (c->name() == name) return c.get();
  return nullptr;
}
} // namespace

AttributeColumn &GraphDocument::nodeColumn(const std::string &name, AttributeColumn::Kind kind) {
  return columnIn(nodeColumns_, name, kind);
}
AttributeColumn &GraphDocument::edgeColumn(const std::string &name, AttributeColumn::Kind kind) {
  return columnIn(edgeColumns_, name, kind);
}
const AttributeColumn *GraphDocument::findNodeColumn(const std::string &name) const {
  return findIn(nodeColumns_, name);
}
const AttributeColumn *GraphDocument::findEdgeColumn(const std::string &name) const {
  return findIn(edgeColumns_, name);
}
