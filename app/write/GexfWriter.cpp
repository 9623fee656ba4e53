/*
 * Streams a laid-out graph as one GEXF document, in the order header, meta, attribute
 * declarations, nodes, edges. The attribute lists are built once and passed to both the
 * declarations and the elements, because the id in a declaration is what ties each later attvalue
 * to its column. Fixed wrapper tags go straight to the stream while the elements between them go
 * through an XmlPrintBatch, so a batch has to be emptied before the closing tag that follows it is
 * written. Text taken from the document passes through xmlCharacters on its way out.
 */
#include "GexfWriter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ExactNumberText.h"
#include "GraphPainter.h"
#include "NodeColouring.h"
#include "XmlCharacters.h"
#include "XmlPrintBatch.h"

namespace {

// Node columns with these names are dropped, since viz:position carries the layout's own
// coordinates.
bool isCoordinateName(const std::string &name) { return name == "x" || name == "y" || name == "z"; }

/// Doubles as both Gephi (Java) and NetworkX (Python) read them.
std::string gexfNumber(double value) {
  // std::to_chars would spell these "nan" and "inf", which Java's parser rejects.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Whole values come out in plain digits, 3.0 as "3", so a column declared "long" holds text that
  // parses as an integer.
  return numberText(value);
}

// A Number column is dereferenced without a test, so callers first make sure that `index` has a
// value or that the column has a default.
std::string valueText(const AttributeColumn &column, std::size_t index) {
  if (column.kind() == AttributeColumn::Kind::Text) return column.text(index);
  return gexfNumber(*column.number(index));
}

/// GEXF's name of the type the column's values are written as.
const char *typeName(const AttributeColumn &column) {
  switch (column.valueType()) {
  case AttributeColumn::ValueType::Integer: return "long";
  case AttributeColumn::ValueType::Real: return "double";
  case AttributeColumn::ValueType::Boolean: return "boolean";
  case AttributeColumn::ValueType::RealVector:
  case AttributeColumn::ValueType::Text: break;
  }
  // Vectors and text end up here and are declared by how the column is stored: "double" for Number
  // storage, otherwise "string", in step with the branch valueText takes.
  return column.kind() == AttributeColumn::Kind::Number ? "double" : "string";
}

/// The node diameter, in layout units, in the proportion to the drawing that
/// the pictures give it: Gephi draws sizes in the units of the positions, so
/// its default size would make a blob of a layout a few units wide.
double nodeDiameter(const LaidOutGraph &graph) {
  const double radius = GraphPainter::nodeRadiusFor(graph.document.graph.nodeCount(), 1);
  // Radius in pixels, doubled, then converted to layout units: a radius of 3 pixels at 0.01 units
  // per pixel gives 0.06.
  return 2 * radius * GraphPainter::layoutUnitsPerPixel(graph);
}

} // namespace

// Ids count the columns kept, not those seen: node columns label, age, x, city yield n0 for age
// and n1 for city. The entries point into `columns`, which must outlive them.
std::vector<GexfWriter::Attribute>
GexfWriter::attributesOf(const std::vector<std::unique_ptr<AttributeColumn>> &columns,
                         bool forNodes, const std::string &idPrefix) {
  std::vector<Attribute> attributes;
  for (const auto &column : columns) {
    const std::string &name = column->name();
    // These are GEXF's own fields of a node or an edge.
    if (name == "label") continue;
    if (forNodes && isCoordinateName(name)) continue;
    // A weight column held as text stays an ordinary attribute; writeEdges makes the same test of
    // kind, so a weight is written one way or the other, not both.
    if (!forNodes && name == "weight" && column->kind() == AttributeColumn::Kind::Number) continue;
    attributes.push_back({column.get(), idPrefix + std::to_string(attributes.size())});
  }
  return attributes;
}

void GexfWriter::write(std::ostream &out, const LaidOutGraph &graph) const {
  const GraphDocument &document = graph.document;
  const auto nodeAttributes = attributesOf(document.nodeColumns(), true, "n");
  const auto edgeAttributes = attributesOf(document.edgeColumns(), false, "e");
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gexf xmlns=\"http://www.gexf.net/1.2draft\" "
         "xmlns:viz=\"http://www.gexf.net/1.2draft/viz\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
         " xsi:schemaLocation=\"http://www.gexf.net/1.2draft "
         "http://www.gexf.net/1.2draft/gexf.xsd\""
         " version=\"1.2\">\n"
         "  <meta>\n    <creator>velto-layout</creator>\n";
  {
    // The inner scope ends the batch before "</meta>" goes to the stream.
    XmlPrintBatch batch(out, 2);
    for (const auto &[name, value] : document.graphAttributes)
      if (name == "description") batch.add("description").text() = xmlCharacters(value).c_str();
  }
  out << "  </meta>\n  <graph mode=\"static\" defaultedgetype=\""
      << (document.directed ? "directed" : "undirected") << "\">\n";
  writeAttributes(out, "node", nodeAttributes);
  writeAttributes(out, "edge", edgeAttributes);
  writeNodes(out, graph, nodeAttributes);
  writeEdges(out, graph, edgeAttributes);
  out << "  </graph>\n</gexf>\n";
}

void GexfWriter::writeAttributes(std::ostream &out, const char *domain,
                                 const std::vector<Attribute> &attributes) {
  // With no columns left, the whole block is omitted.
  if (attributes.empty()) return;
  out << "    <attributes class=\"" << domain << "\" mode=\"static\">\n";
  XmlPrintBatch batch(out, 3);
  for (const Attribute &attribute : attributes) {
    pugi::xml_node element = batch.add("attribute");
    element.append_attribute("id") = attribute.id.c_str();
    element.append_attribute("title") = xmlCharacters(attribute.column->name()).c_str();
    element.append_attribute("type") = typeName(*attribute.column);
    // Past its own values, every element of a column has the default.
    if (attribute.column->defaultText())
      element.append_child("default").text() =
          xmlCharacters(valueText(*attribute.column, attribute.column->size())).c_str();
  }
  // The batch is still alive here, so without this call elements it holds could land after the
  // closing tag.
  batch.flush();
  out << "    </attributes>\n";
}

void GexfWriter::writeNodes(std::ostream &out, const LaidOutGraph &graph,
                            const std::vector<Attribute> &attributes) const {
  const GraphDocument &document = graph.document;
  const NodeColouring colouring = NodeColouring::of(document, options_.colorBy);
  const AttributeColumn *labels = document.findNodeColumn("label");
  // One size serves every node, so it is formatted once, outside the loop.
  const std::string size = floatText(static_cast<float>(nodeDiameter(graph)));
  out << "    <nodes>\n";
  {
    XmlPrintBatch batch(out, 3);
    for (vlt::node n : document.graph.nodes()) {
      pugi::xml_node element = batch.add("node");
      const std::string &id = document.nodeIds[n.id];
      element.append_attribute("id") = xmlCharacters(id).c_str();
      element.append_attribute("label") =
          xmlCharacters(labels && labels->has(n.id) ? labels->text(n.id) : id).c_str();
      addValues(element, attributes, n.id);
      const vlt::Coord &p = graph.position(n);
      pugi::xml_node position = element.append_child("viz:position");
      // pugixml copies the characters, so the temporary string may end with the statement.
      position.append_attribute("x") = floatText(p.x()).c_str();
      position.append_attribute("y") = floatText(p.y()).c_str();
      position.append_attribute("z") = floatText(p.z()).c_str();
      const Rgb &colour = colouring.colourOf(n.id);
      pugi::xml_node viz = element.append_child("viz:color");
      viz.append_attribute("r") = colourByte(colour.red);
      viz.append_attribute("g") = colourByte(colour.green);
      viz.append_attribute("b") = colourByte(colour.blue);
      element.append_child("viz:size").append_attribute("value") = size.c_str();
    }
  }
  out << "    </nodes>\n";
}

void GexfWriter::writeEdges(std::ostream &out, const LaidOutGraph &graph,
                            const std::vector<Attribute> &attributes) {
  const GraphDocument &document = graph.document;
  const AttributeColumn *weights = document.findEdgeColumn("weight");
  // From here on a text weight counts as absent; its values leave through addValues.
  if (weights && weights->kind() != AttributeColumn::Kind::Number) weights = nullptr;
  const AttributeColumn *labels = document.findEdgeColumn("label");
  const vlt::Graph &g = document.graph;
  out << "    <edges>\n";
  {
    XmlPrintBatch batch(out, 3);
    for (std::uint32_t id = 0; id < g.edgeCount(); ++id) {
      const auto &[source, target] = g.edgeEnds(vlt::edge(id));
      pugi::xml_node element = batch.add("edge");
      element.append_attribute("id") = id;
      element.append_attribute("source") = xmlCharacters(document.nodeIds[source.id]).c_str();
      element.append_attribute("target") = xmlCharacters(document.nodeIds[target.id]).c_str();
      // Weight and label have no declaration that could carry a default, so the test is `has`, not
      // the `hasOwn` of addValues.
      if (weights && weights->has(id))
        element.append_attribute("weight") = gexfNumber(*weights->number(id)).c_str();
      if (labels && labels->has(id))
        element.append_attribute("label") = xmlCharacters(labels->text(id)).c_str();
      addValues(element, attributes, id);
    }
  }
  out << "    </edges>\n";
}

void GexfWriter::addValues(pugi::xml_node element, const std::vector<Attribute> &attributes,
                           std::size_t index) {
  // Stays a null handle until the first value is found, so an element with no values of its own
  // gets no empty attvalues. If it has its own value for n1 but not for n0, the list holds a
  // single attvalue, for n1.
  pugi::xml_node values;
  for (const Attribute &attribute : attributes) {
    // A column's default is written once, in its declaration.
    if (!attribute.column->hasOwn(index)) continue;
    if (!values) values = element.append_child("attvalues");
    pugi::xml_node value = values.append_child("attvalue");
    value.append_attribute("for") = attribute.id.c_str();
    value.append_attribute("value") = xmlCharacters(valueText(*attribute.column, index)).c_str();
  }
}
