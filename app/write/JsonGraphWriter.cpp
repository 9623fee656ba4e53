/*
 * Streams a graph with its positions as node-link JSON. write() emits the outer braces, the flags
 * and the graph's own data, then writeNodes() and writeLinks() emit one array each. Each element
 * is built as a small ordered object and dumped on its own line, so no JSON tree of the whole
 * graph is built. Both arrays take their attributes through TypedColumns, which settles each
 * column's type once and drops names the writer fills in itself. Commas and brackets between the
 * parts are literal text, so the order of the calls matters.
 */
#include "JsonGraphWriter.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "ExactNumberText.h"

namespace {
using Json = nlohmann::ordered_json;

// An indent of -1 keeps the value on one line, and the replace handler keeps invalid UTF-8 from
// throwing halfway through the output.
std::string dumped(const Json &value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// The column's value as a JSON number (an integer for an Integer column),
/// boolean or string; a number that is not finite has no JSON form and is
/// written as null.
Json valueOf(const AttributeColumn &column, AttributeColumn::ValueType type, std::size_t index) {
  using ValueType = AttributeColumn::ValueType;
  if (column.kind() == AttributeColumn::Kind::Text) {
    const std::string text = column.text(index);
    if (type == ValueType::Boolean && (text == "true" || text == "false")) return text == "true";
    return text;
  }
  // The dereference relies on the element having a value, which addTo() checks with has() before
  // calling.
  const double number = *column.number(index);
  if (!std::isfinite(number)) return nullptr;
  // 2^63: the largest magnitude an int64 holds.
  if (type == ValueType::Integer && std::trunc(number) == number && std::fabs(number) < 9.2e18)
    return static_cast<std::int64_t>(number);
  if (type == ValueType::Boolean) return number != 0;
  // An Integer column's value that has a fraction or is too large for the cast also ends here: 2.5
  // stays 2.5.
  return number;
}

/// The columns an element's attributes come from, with the type each is written as.
class TypedColumns {
public:
  template <typename Reserved>
  TypedColumns(const std::vector<std::unique_ptr<AttributeColumn>> &columns, Reserved reserved) {
    for (const auto &column : columns)
      if (!reserved(column->name())) columns_.emplace_back(column.get(), column->valueType());
  }
  /// Adds every attribute the element has.
  void addTo(Json &element, std::size_t index) const {
    for (const auto &[column, type] : columns_)
      if (column->has(index)) element[column->name()] = valueOf(*column, type, index);
  }

private:
  std::vector<std::pair<const AttributeColumn *, AttributeColumn::ValueType>> columns_;
};

// "id" is set before the attributes are added, so an attribute of that name would overwrite it;
// the coordinates are set afterwards and would overwrite the attribute.
bool isNodeKey(const std::string &name) {
  return name == "id" || name == "x" || name == "y" || name == "z";
}
// Both ends are set before addTo() runs, so an attribute called "source" would replace the node's
// id.
bool isLinkKey(const std::string &name) { return name == "source" || name == "target"; }

/// Whether two edges join the same ends (in either direction when undirected).
bool hasParallelEdges(const vlt::Graph &graph, bool directed) {
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(graph.edgeCount());
  for (std::uint32_t id = 0; id < graph.edgeCount(); ++id) {
    auto [source, target] = graph.edgeEnds(vlt::edge(id));
    // Ordering the ends makes 5-2 and 2-5 the same key when undirected. The swap works on copies,
    // not on the graph.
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
  // Only the first element goes without a comma; an empty graph still gives a valid empty array.
  const char *separator = "\n    ";
  const TypedColumns columns(document.nodeColumns(), isNodeKey);
  for (vlt::node n : document.graph.nodes()) {
    Json element = {{"id", document.nodeIds[n.id]}};
    columns.addTo(element, n.id);
    const vlt::Coord &p = graph.position(n);
    // z is written for flat layouts too, whatever is3D says.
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
  const TypedColumns columns(document.edgeColumns(), isLinkKey);
  // The edge id doubles as the row in the edge columns.
  for (std::uint32_t id = 0; id < g.edgeCount(); ++id) {
    const auto &[source, target] = g.edgeEnds(vlt::edge(id));
    Json element = {{"source", document.nodeIds[source.id]},
                    {"target", document.nodeIds[target.id]}};
    columns.addTo(element, id);
    out << separator << dumped(element);
    separator = ",\n    ";
  }
  out << "\n  ]\n";
}
