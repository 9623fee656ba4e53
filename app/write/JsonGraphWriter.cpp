#include "JsonGraphWriter.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "ExactNumberText.h"

namespace {
using Json = nlohmann::ordered_json;

std::string dumped(const Json &value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// The column's value as a JSON number or string; a number that is not finite
/// has no JSON form and is written as null.
Json valueOf(const AttributeColumn &column, std::size_t index) {
  if (column.kind() == AttributeColumn::Kind::Text) return column.text(index);
  const double number = *column.number(index);
  return std::isfinite(number) ? Json(number) : Json(nullptr);
}

/// Adds every attribute the element has, except those whose keys the format reserves.
template <typename Reserved>
void addAttributes(Json &element, const std::vector<std::unique_ptr<AttributeColumn>> &columns,
                   std::size_t index, Reserved reserved) {
  for (const auto &column : columns)
    if (column->has(index) && !reserved(column->name()))
      element[column->name()] = valueOf(*column, index);
}

bool isNodeKey(const std::string &name) {
  return name == "id" || name == "x" || name == "y" || name == "z";
}
bool isLinkKey(const std::string &name) { return name == "source" || name == "target"; }

/// Whether two edges join the same ends (in either direction when undirected).
bool hasParallelEdges(const vlt::Graph &graph, bool directed) {
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(graph.edgeCount());
  for (std::uint32_t id = 0; id < graph.edgeCount(); ++id) {
    auto [source, target] = graph.edgeEnds(vlt::edge(id));
    if (!directed && target < source) std::swap(source, target);
    if (!seen.insert(std::uint64_t(source.id) << 32 | target.id).second) return true;
  }
  return false;
}
} // namespace

void JsonGraphWriter::write(std::ostream &out, const LaidOutGraph &graph) const {
  Json graphData = Json::object();
  for (const auto &[name, value] : graph.document.graphAttributes) graphData[name] = value;
  const bool directed = graph.document.directed;
  out << "{\n  \"directed\": " << (directed ? "true" : "false") << ",\n"
      << "  \"multigraph\": "
      << (hasParallelEdges(graph.document.graph, directed) ? "true" : "false") << ",\n"
      << "  \"graph\": " << dumped(graphData) << ",\n";
  writeNodes(out, graph);
  writeLinks(out, graph);
  out << "}\n";
}

void JsonGraphWriter::writeNodes(std::ostream &out, const LaidOutGraph &graph) {
  const GraphDocument &document = graph.document;
  out << "  \"nodes\": [";
  const char *separator = "\n    ";
  for (vlt::node n : document.graph.nodes()) {
    Json element = {{"id", document.nodeIds[n.id]}};
    addAttributes(element, document.nodeColumns(), n.id, isNodeKey);
    const vlt::Coord &p = graph.position(n);
    element["x"] = floatAsShortDouble(p.x());
    element["y"] = floatAsShortDouble(p.y());
    element["z"] = floatAsShortDouble(p.z());
    out << separator << dumped(element);
    separator = ",\n    ";
  }
  out << "\n  ],\n";
}

void JsonGraphWriter::writeLinks(std::ostream &out, const LaidOutGraph &graph) {
  const GraphDocument &document = graph.document;
  const vlt::Graph &g = document.graph;
  out << "  \"links\": [";
  const char *separator = "\n    ";
  for (std::uint32_t id = 0; id < g.edgeCount(); ++id) {
    const auto &[source, target] = g.edgeEnds(vlt::edge(id));
    Json element = {{"source", document.nodeIds[source.id]},
                    {"target", document.nodeIds[target.id]}};
    addAttributes(element, document.edgeColumns(), id, isLinkKey);
    out << separator << dumped(element);
    separator = ",\n    ";
  }
  out << "\n  ]\n";
}
