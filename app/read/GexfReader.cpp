/*
 * Loads a GEXF document into a pugixml tree and copies its graph into a GraphDocument. The parser
 * walks the children of <graph> in passes: attribute declarations, then nodes, then edges, then
 * column defaults, so that each pass finds what it refers to whatever the order in the file.
 * Declarations become document columns, and two maps from attribute id to column, one for nodes
 * and one for edges, link the passes. Values are stored under the id the graph gave the node or
 * edge. Each failure is thrown with the element at fault, which is located in the original text.
 */
#include "GexfReader.h"

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "AsciiCase.h"
#include "GraphLimits.h"
#include "NumberText.h"
#include "ReadFailure.h"
#include "StreamText.h"
#include "XmlText.h"

namespace {

std::string_view nameOf(const pugi::xml_node &element) { return localName(element.name()); }

// Names are compared without their namespace prefix, so "position" finds viz:position. Without a
// match the result is a null node, which tests false and has no children, so callers can walk it
// unchecked.
pugi::xml_node childNamed(const pugi::xml_node &parent, std::string_view name) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && nameOf(child) == name) return child;
  return {};
}

/// One declared attribute of the nodes or the edges.
struct Declared {
  std::string title;
  bool numeric = false;
  // Unset means there is no <default> at all; a text attribute with an empty <default> still has a
  // default.
  std::optional<std::string> defaultValue;
  double defaultNumber = 0; // defaultValue read as a number, when numeric
  // Belongs to the document; declare() sets it, and it is used until applyDefaults() has run.
  AttributeColumn *column = nullptr;
};

// Expects the type in lower case. Any other type, or none, makes the attribute text.
bool isNumericType(const std::string &type) {
  return type == "integer" || type == "long" || type == "float" || type == "double" ||
         type == "short" || type == "byte" || type == "biginteger" || type == "bigdecimal";
}

class GexfParser {
public:
  // Holds only a reference to `text`, which must outlive the parser, as failures are located in
  // it.
  GexfParser(const std::string &text, GraphDocument &document) : text_(text), document_(document) {}

  void parse() {
    const pugi::xml_parse_result result =
        xml_.load_buffer(text_.data(), text_.size(), pugi::parse_default, xmlEncodingOf(text_));
    if (!result) throwXmlFailure(text_, result);
    const pugi::xml_node root = xml_.document_element();
    if (nameOf(root) != "gexf")
      throwAtElement(text_, root,
                     "not a GEXF file: the root element is <" + std::string(root.name()) + ">");
    // The file's description, keywords and creator are its graph data.
    for (pugi::xml_node field : childNamed(root, "meta").children())
      if (field.type() == pugi::node_element)
        document_.graphAttributes.emplace_back(std::string(nameOf(field)), field.child_value());
    const pugi::xml_node graph = childNamed(root, "graph");
    if (!graph) throwAtElement(text_, root, "no <graph> element");
    // A missing attribute reads as an empty value, so the graph is directed only when the file
    // says so.
    document_.directed = lowered(graph.attribute("defaultedgetype").value()) == "directed";
    // Declarations are gathered first, wherever they stand, because storeValues() refuses a key it
    // does not know.
    for (pugi::xml_node child : graph.children()) {
      if (nameOf(child) != "attributes") continue;
      const std::string domain = lowered(child.attribute("class").value());
      if (domain == "node")
        declare(child, nodeKeys_, true);
      else if (domain == "edge")
        declare(child, edgeKeys_, false);
    }
    // Nodes are read before edges, so endNode() finds both ends even if <edges> precedes <nodes>.
    for (pugi::xml_node child : graph.children())
      if (nameOf(child) == "nodes") readNodes(child);
    for (pugi::xml_node child : graph.children())
      if (nameOf(child) == "edges") readEdges(child);
    applyDefaults(nodeKeys_);
    applyDefaults(edgeKeys_);
  }

private:
  using Keys = std::unordered_map<std::string, Declared>;

  void declare(const pugi::xml_node &attributes, Keys &keys, bool forNodes) {
    for (pugi::xml_node element : attributes.children()) {
      if (nameOf(element) != "attribute") continue;
      const std::string id = element.attribute("id").value();
      if (id.empty()) throwAtElement(text_, element, "attribute without 'id'");
      Declared declared;
      declared.title = element.attribute("title").value();
      if (declared.title.empty()) declared.title = id;
      declared.numeric = isNumericType(lowered(element.attribute("type").value()));
      // `title` and `numeric` must be set by now: checkNumber() names the title in its message. A
      // bad numeric default thus fails here, even if no element would ever use it.
      if (const pugi::xml_node fallback = childNamed(element, "default")) {
        declared.defaultValue = fallback.child_value();
        if (declared.numeric)
          declared.defaultNumber = checkNumber(fallback, declared, *declared.defaultValue);
      }
      const auto kind =
          declared.numeric ? AttributeColumn::Kind::Number : AttributeColumn::Kind::Text;
      // Declared columns exist even when no element has a value.
      declared.column = forNodes ? &document_.nodeColumn(declared.title, kind)
                                 : &document_.edgeColumn(declared.title, kind);
      declared.column->declareType(
          AttributeColumn::valueTypeNamed(element.attribute("type").value()));
      // When an id is declared twice, the first declaration stays in the map.
      keys.try_emplace(id, std::move(declared));
    }
  }

  // Surrounding white space is trimmed before parsing. `at` only says where a failure is reported.
  double checkNumber(const pugi::xml_node &at, const Declared &declared,
                     std::string_view text) const {
    double value = 0;
    if (!parseDouble(xmlTrimmed(text), value))
      throwAtElement(text_, at,
                     "bad number '" + std::string(xmlTrimmed(text)) + "' for attribute '" +
                         declared.title + "'");
    return value;
  }

  /// The <attvalue> children of <attvalues> into their columns.
  void storeValues(const pugi::xml_node &element, std::size_t index, Keys &keys) {
    // Writes each value into the column its key was declared with. `index` is the node's or edge's
    // id in the graph, and `keys` must be the map of the same domain.
    for (pugi::xml_node group : element.children()) {
      if (nameOf(group) != "attvalues") continue;
      for (pugi::xml_node value : group.children()) {
        if (nameOf(value) != "attvalue") continue;
        // GEXF 1.1 named the attribute with "id", later versions with "for".
        pugi::xml_attribute key = value.attribute("for");
        if (!key) key = value.attribute("id");
        const auto it = keys.find(key.value());
        // An <attvalue> with neither "for" nor "id" also ends here, since declare() refuses empty
        // ids and so no such key exists.
        if (it == keys.end())
          throwAtElement(text_, value, "unknown attribute '" + std::string(key.value()) + "'");
        const std::string_view text = value.attribute("value").value();
        if (it->second.numeric)
          it->second.column->setNumber(index, checkNumber(value, it->second, text));
        else
          it->second.column->setText(index, text);
      }
    }
  }

  // For values that need no declaration, weight and position. The number is parsed before the
  // column is asked for, so a bad one fails without creating a column.
  void number(const pugi::xml_node &at, const char *name, std::string_view text, const char *column,
              std::size_t index, bool forNodes) {
    double value = 0;
    if (!parseDouble(xmlTrimmed(text), value))
      throwAtElement(text_, at, "bad number '" + std::string(text) + "' for '" + name + "'");
    (forNodes ? document_.nodeColumn(column, AttributeColumn::Kind::Number)
              : document_.edgeColumn(column, AttributeColumn::Kind::Number))
        .setNumber(index, value);
  }

  void declareNode(const pugi::xml_node &element) {
    const pugi::xml_attribute id = element.attribute("id");
    if (!id) throwAtElement(text_, element, "node without 'id'");
    // Checked before the node is made, so the count cannot pass MAX_NODES; the message names the
    // first node too many.
    if (document_.nodeIds.size() >= MAX_NODES)
      throwAtElement(text_, element, tooManyNodesMessage(MAX_NODES + 1));
    vlt::node created;
    if (!document_.declareNode(id.value(), created))
      throwAtElement(text_, element, "duplicate node id '" + std::string(id.value()) + "'");
    if (const pugi::xml_attribute label = element.attribute("label"))
      document_.nodeColumn("label", AttributeColumn::Kind::Text).setText(created.id, label.value());
    storeValues(element, created.id, nodeKeys_);
    // The axis name is also the column name. Each axis is optional, so a position with only x and
    // y stores no z.
    if (const pugi::xml_node position = childNamed(element, "position")) {
      static const char *const axes[3] = {"x", "y", "z"};
      for (const char *axis : axes)
        if (const pugi::xml_attribute value = position.attribute(axis))
          number(position, axis, value.value(), axis, created.id, true);
    }
  }

  /// Nodes in document order, nested ones after their parent, without recursion.
  void readNodes(const pugi::xml_node &nodes) {
    // Each entry is the next sibling to visit on one nesting level, and a null entry means that
    // level is done. For a node a that contains b and is followed by c, the stack goes from a to
    // c, b, so the order is a, b, c.
    std::vector<pugi::xml_node> pending{nodes.first_child()};
    while (!pending.empty()) {
      const pugi::xml_node element = pending.back();
      if (!element) {
        pending.pop_back();
        continue;
      }
      // The level moves on before its nested nodes are pushed, so the walk resumes at the right
      // sibling once they are done. `element` is a copy of the handle and is not affected.
      pending.back() = element.next_sibling();
      if (nameOf(element) != "node") continue;
      declareNode(element);
      if (const pugi::xml_node inner = childNamed(element, "nodes"))
        pending.push_back(inner.first_child());
    }
  }

  // Relies on readNodes() having declared every node. A missing attribute and an unknown id give
  // different messages.
  vlt::node endNode(const pugi::xml_node &edge, const char *which) const {
    const pugi::xml_attribute end = edge.attribute(which);
    if (!end) throwAtElement(text_, edge, std::string("edge without '") + which + "'");
    const vlt::node n = document_.findNode(end.value());
    if (!n.isValid())
      throwAtElement(text_, edge, "unknown node '" + std::string(end.value()) + "' in an edge");
    return n;
  }

  void readEdges(const pugi::xml_node &edges) {
    for (pugi::xml_node element : edges.children()) {
      if (nameOf(element) != "edge") continue;
      if (document_.graph.edgeCount() >= MAX_EDGES)
        throwAtElement(text_, element, tooManyEdgesMessage(MAX_EDGES + 1));
      const vlt::node source = endNode(element, "source");
      // Both ends are resolved before the edge is added, so the graph gets no edge with an invalid
      // end.
      const vlt::node target = endNode(element, "target");
      const vlt::edge e = document_.graph.addEdge(source, target);
      if (const pugi::xml_attribute weight = element.attribute("weight"))
        number(element, "weight", weight.value(), "weight", e.id, false);
      if (const pugi::xml_attribute label = element.attribute("label"))
        document_.edgeColumn("label", AttributeColumn::Kind::Text).setText(e.id, label.value());
      storeValues(element, e.id, edgeKeys_);
    }
  }

  /// Each default is the column's, kept once.
  static void applyDefaults(Keys &keys) {
    // Declarations without a <default> are passed over, and their columns keep the default they
    // have.
    for (auto &[id, declared] : keys) {
      if (!declared.defaultValue) continue;
      if (declared.numeric)
        declared.column->setDefaultNumber(declared.defaultNumber);
      else
        declared.column->setDefaultText(*declared.defaultValue);
    }
  }

  const std::string &text_;
  GraphDocument &document_;
  // Owns the tree that the node handles and attribute texts used above point into, so it lives as
  // long as the parser.
  pugi::xml_document xml_;
  // Kept apart from the edge keys because nodes and edges may use the same attribute id for
  // different things.
  Keys nodeKeys_;
  Keys edgeKeys_;
};

} // namespace

void GexfReader::read(GraphDocument &document) {
  // UTF-16 text holds zero bytes for plain ASCII characters, so NUL cannot be refused outright.
  // `text` is a local that outlives the parser, which refers to it.
  const std::string text = readWholeStream(in_, NulBytes::AllowedInWideText);
  GexfParser(text, document).parse();
}
