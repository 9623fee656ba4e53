/*
 * Streams a laid-out graph as GraphML text. write first gives the graph attributes and kept
 * columns their key ids, then prints the header, the key declarations, the graph's own data, the
 * nodes and the edges, so that declarations stand before the data that refers to them. The outer
 * tags go straight to the stream, while the elements inside pass through a fresh XmlPrintBatch for
 * each section. The Keys table links declarations to data and points into the document's columns,
 * so the document must outlive the call.
 */
#include "GraphMLWriter.h"

#include <cmath>
#include <pugixml.hpp>

#include "ExactNumberText.h"
#include "XmlCharacters.h"
#include "XmlPrintBatch.h"

namespace {
const char *const XYZ_KEYS[] = {"x", "y", "z"};

bool isCoordinateName(const std::string &name) { return name == "x" || name == "y" || name == "z"; }

// XML Schema spells the non-finite doubles NaN, INF and -INF, so they are caught here before
// numberText sees them.
std::string graphmlNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  return numberText(value);
}

// For a number column the index must have a value, its own or the default, since the optional is
// dereferenced. An index of column.size() yields the default, which addColumnKey relies on.
std::string valueText(const AttributeColumn &column, std::size_t index) {
  if (column.kind() == AttributeColumn::Kind::Text) return column.text(index);
  return graphmlNumber(*column.number(index));
}

void fillData(pugi::xml_node data, const std::string &key, const std::string &value) {
  data.append_attribute("key") = key.c_str();
  data.text() = xmlCharacters(value).c_str();
}

void addData(pugi::xml_node element, const std::string &key, const std::string &value) {
  fillData(element.append_child("data"), key, value);
}

void addColumnData(pugi::xml_node element,
                   const std::vector<std::pair<const AttributeColumn *, std::string>> &keys,
                   std::size_t index) {
  // A column's default is written once, in its key.
  for (const auto &[column, key] : keys)
    if (column->hasOwn(index)) addData(element, key, valueText(*column, index));
}

/// Whether every value of an Integer column fits GraphML's 32-bit int.
bool fitsInt(const AttributeColumn &column) {
  // One past the column's own values: its default, if it has one.
  for (std::size_t i = 0; i <= column.size(); ++i)
    if (const std::optional<double> value = column.number(i))
      if (*value < -2147483648.0 || *value > 2147483647.0) return false;
  // An empty column without a default also ends here and counts as int. A value of 2147483648
  // would have returned false above and made typeOf choose long.
  return true;
}

void addKey(pugi::xml_node key, const std::string &id, const char *domain, const std::string &name,
            const char *type) {
  key.append_attribute("id") = id.c_str();
  key.append_attribute("for") = domain;
  key.append_attribute("attr.name") = xmlCharacters(name).c_str();
  key.append_attribute("attr.type") = type;
}

const char *typeOf(const AttributeColumn &column) {
  switch (column.valueType()) {
  case AttributeColumn::ValueType::Integer: return fitsInt(column) ? "int" : "long";
  case AttributeColumn::ValueType::Real: return "double";
  case AttributeColumn::ValueType::Boolean: return "boolean";
  // graph-tool's name for its vector<double>, which it reads back as one.
  case AttributeColumn::ValueType::RealVector: return "vector_float";
  case AttributeColumn::ValueType::Text: break;
  }
  return column.kind() == AttributeColumn::Kind::Number ? "double" : "string";
}

void addColumnKey(pugi::xml_node key, const std::string &id, const char *domain,
                  const AttributeColumn &column) {
  addKey(key, id, domain, column.name(), typeOf(column));
  // Past its own values, every element of a column has the default.
  if (column.defaultText())
    key.append_child("default").text() = xmlCharacters(valueText(column, column.size())).c_str();
}

} // namespace

GraphMLWriter::Keys GraphMLWriter::keysFor(const GraphDocument &document) {
  Keys keys;
  // One counter serves graph, node and edge keys, so ids do not repeat across them: two graph
  // attributes and one node column get d0, d1 and d2, and the first edge column d3. The coordinate
  // keys have the ids x, y and z, which cannot clash with these.
  unsigned next = 0;
  auto newId = [&next] { return "d" + std::to_string(next++); };
  for (const auto &entry : document.graphAttributes) {
    // A graph attribute that occurs twice gets one key; write then emits a data element for each
    // occurrence under that id.
    bool known = false;
    for (const auto &[name, id] : keys.graph) known = known || name == entry.first;
    if (!known) keys.graph.emplace_back(entry.first, newId());
  }
  // Input columns named x, y or z are dropped here, which also keeps their values out of
  // writeNodes, as it walks keys.node. The comparison is case-sensitive, so X stays.
  for (const auto &column : document.nodeColumns())
    if (!isCoordinateName(column->name())) keys.node.emplace_back(column.get(), newId());
  for (const auto &column : document.edgeColumns()) keys.edge.emplace_back(column.get(), newId());
  return keys;
}

void GraphMLWriter::write(std::ostream &out, const LaidOutGraph &graph) const {
  const Keys keys = keysFor(graph.document);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
         " xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns"
         " http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n";
  writeKeys(out, keys);
  out << "  <graph id=\"G\" edgedefault=\"" << (graph.document.directed ? "directed" : "undirected")
      << "\">\n";
  {
    // The block ends this batch before writeNodes opens its own on the same stream.
    XmlPrintBatch batch(out, 2);
    for (const auto &[name, value] : graph.document.graphAttributes)
      for (const auto &[keyName, id] : keys.graph)
        if (keyName == name) fillData(batch.add("data"), id, value);
  }
  writeNodes(out, graph, keys);
  writeEdges(out, graph, keys);
  out << "  </graph>\n</graphml>\n";
}

void GraphMLWriter::writeKeys(std::ostream &out, const Keys &keys) {
  XmlPrintBatch batch(out, 1);
  for (const auto &[name, id] : keys.graph) addKey(batch.add("key"), id, "graph", name, "string");
  for (const auto &[column, id] : keys.node) addColumnKey(batch.add("key"), id, "node", *column);
  // The positions use their names as ids, the same strings writeNodes puts in the data elements.
  for (const char *name : XYZ_KEYS) addKey(batch.add("key"), name, "node", name, "float");
  for (const auto &[column, id] : keys.edge) addColumnKey(batch.add("key"), id, "edge", *column);
}

void GraphMLWriter::writeNodes(std::ostream &out, const LaidOutGraph &graph, const Keys &keys) {
  XmlPrintBatch batch(out, 2);
  for (vlt::node n : graph.document.graph.nodes()) {
    pugi::xml_node element = batch.add("node");
    // writeEdges runs its ends through the same xmlCharacters call, so source and target match
    // this id.
    element.append_attribute("id") = xmlCharacters(graph.document.nodeIds[n.id]).c_str();
    addColumnData(element, keys.node, n.id);
    const vlt::Coord &p = graph.position(n);
    for (unsigned axis = 0; axis < 3; ++axis) addData(element, XYZ_KEYS[axis], floatText(p[axis]));
  }
}

void GraphMLWriter::writeEdges(std::ostream &out, const LaidOutGraph &graph, const Keys &keys) {
  XmlPrintBatch batch(out, 2);
  const vlt::Graph &g = graph.document.graph;
  // The edge id doubles as the index into every edge column.
  for (std::uint32_t id = 0; id < g.edgeCount(); ++id) {
    const auto &[source, target] = g.edgeEnds(vlt::edge(id));
    pugi::xml_node element = batch.add("edge");
    element.append_attribute("source") = xmlCharacters(graph.document.nodeIds[source.id]).c_str();
    element.append_attribute("target") = xmlCharacters(graph.document.nodeIds[target.id]).c_str();
    addColumnData(element, keys.edge, id);
  }
}
