/*
 * Turns GraphML text into a GraphDocument in fixed stages: parse the XML, read the keys, walk the
 * graph, add the edges, apply the defaults. Keys come first because each value is looked up
 * through them. The walk declares nodes at once but only collects edges, so that an edge may
 * precede its end nodes. Each key holds pointers to its columns, set when it is read or on first
 * use, and these link the stages. The collected edges are handles into the pugixml tree, which
 * must stay alive and unchanged until they are added.
 */
#include "GraphMLReader.h"

#include <cstring>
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

// Decides which columns readKeys creates at once. storeData does not check it, so a key for edges
// that is used on a node gets a node column too.
enum class Domain { Node, Edge, Graph, All };

// A declared key and its columns. A null pointer means the column is not yet tied to the key. The
// pointers are kept while more columns are added, so the document must not move its columns.
struct Key {
  std::string name;
  Domain domain = Domain::All;
  bool numeric = false;
  AttributeColumn::ValueType type = AttributeColumn::ValueType::Text;
  // Without a value when there is no <default>; for a text key an empty <default> still counts as
  // one.
  std::optional<std::string> defaultValue;
  double defaultNumber = 0;
  AttributeColumn *nodeColumn = nullptr;
  AttributeColumn *edgeColumn = nullptr;
};

/// An element's name without its namespace prefix.
std::string_view localName(const pugi::xml_node &element) { return ::localName(element.name()); }

class GraphMLParser {
public:
  // Keeps references only, so both arguments must outlive the parser.
  GraphMLParser(const std::string &text, GraphDocument &document)
      : text_(text), document_(document) {}

  void parse() {
    // load_buffer parses a copy, so text_ stays as read for the error messages.
    const pugi::xml_parse_result result =
        xml_.load_buffer(text_.data(), text_.size(), pugi::parse_default, xmlEncodingOf(text_));
    if (!result) throwXmlFailure(text_, result);
    const pugi::xml_node root = xml_.document_element();
    if (localName(root) != "graphml")
      fail(root, "not a GraphML file: the root element is <" + std::string(root.name()) + ">");
    readKeys(root);
    pugi::xml_node graph;
    for (pugi::xml_node child : root.children())
      if (localName(child) == "graph") {
        graph = child;
        break;
      }
    if (!graph) fail(root, "no <graph> element");
    // The match is exact: "Directed" gives an undirected graph, as a missing attribute does.
    document_.directed = std::string_view(graph.attribute("edgedefault").value()) == "directed";
    walk(graph);
    addEdges();
    applyDefaults();
  }

private:
  [[noreturn]] void fail(const pugi::xml_node &at, const std::string &message) const {
    throwAtElement(text_, at, message);
  }

  // Goes through all children of the root before the graph is touched, so a <key> written after
  // the <graph> works as well.
  void readKeys(const pugi::xml_node &root) {
    for (pugi::xml_node element : root.children()) {
      if (localName(element) != "key") continue;
      const std::string id = element.attribute("id").value();
      if (id.empty()) fail(element, "key without 'id'");
      Key key;
      key.name = element.attribute("attr.name").value();
      if (key.name.empty()) key.name = id;
      const std::string domain = lowered(element.attribute("for").value());
      // An absent or other value, such as "all" or "port", gives All, whose columns are created
      // only when used or when a default needs them.
      key.domain = domain == "node"    ? Domain::Node
                   : domain == "edge"  ? Domain::Edge
                   : domain == "graph" ? Domain::Graph
                                       : Domain::All;
      const std::string type = lowered(element.attribute("attr.type").value());
      key.numeric = type == "int" || type == "long" || type == "float" || type == "double";
      key.type = AttributeColumn::valueTypeNamed(type);
      for (pugi::xml_node child : element.children())
        if (localName(child) == "default") {
          // With several <default> children the last one wins. A bad number fails here even if no
          // element would need the default.
          key.defaultValue = child.child_value();
          if (key.numeric) key.defaultNumber = checkNumber(child, key, key.defaultValue->c_str());
        }
      const auto kind = key.numeric ? AttributeColumn::Kind::Number : AttributeColumn::Kind::Text;
      // Declared columns exist even when no element has a value.
      if (key.domain == Domain::Node) key.nodeColumn = &document_.nodeColumn(key.name, kind);
      if (key.domain == Domain::Edge) key.edgeColumn = &document_.edgeColumn(key.name, kind);
      for (AttributeColumn *column : {key.nodeColumn, key.edgeColumn})
        if (column) column->declareType(key.type);
      // The index stored is the place the key is about to take in keys_, which keeps map and
      // vector in step. For a repeated id neither changes, and the first key stays in force.
      if (keyIndex_.try_emplace(id, keys_.size()).second) keys_.push_back(std::move(key));
    }
  }

  double checkNumber(const pugi::xml_node &at, const Key &key, const char *text) const {
    double value = 0;
    if (!parseDouble(xmlTrimmed(text), value))
      fail(at, "bad number '" + std::string(xmlTrimmed(text)) + "' for key '" + key.name + "'");
    return value;
  }

  // A missing 'key' attribute reads as "", which readKeys never lets into the index, so it fails
  // here too.
  Key &keyOf(const pugi::xml_node &data) {
    const char *id = data.attribute("key").value();
    auto it = keyIndex_.find(id);
    if (it == keyIndex_.end()) fail(data, "unknown key '" + std::string(id) + "'");
    return keys_[it->second];
  }

  /// Stores the <data> children of a node or edge in its columns.
  void storeData(const pugi::xml_node &element, std::size_t index, bool isNode) {
    for (pugi::xml_node data : element.children()) {
      if (localName(data) != "data") continue;
      Key &key = keyOf(data);
      const auto kind = key.numeric ? AttributeColumn::Kind::Number : AttributeColumn::Kind::Text;
      // A reference to the pointer, so that a column created below is remembered in the key for
      // the next element.
      AttributeColumn *&column = isNode ? key.nodeColumn : key.edgeColumn;
      if (!column) {
        column =
            isNode ? &document_.nodeColumn(key.name, kind) : &document_.edgeColumn(key.name, kind);
        column->declareType(key.type);
      }
      if (key.numeric)
        column->setNumber(index, checkNumber(data, key, data.child_value()));
      else
        column->setText(index, data.child_value());
    }
  }

  void declareNode(const pugi::xml_node &element) {
    const char *id = element.attribute("id").value();
    // id="" is accepted as a name; only a missing attribute is refused.
    if (!*id && !element.attribute("id")) fail(element, "node without 'id'");
    // Checked before the node is created; the message gives the count that this node would make.
    if (document_.nodeIds.size() >= MAX_NODES) fail(element, tooManyNodesMessage(MAX_NODES + 1));
    vlt::node created;
    if (!document_.declareNode(id, created))
      fail(element, "duplicate node id '" + std::string(id) + "'");
    storeData(element, created.id, true);
  }

  /// Visits the graph in document order without recursion, so that deeply
  /// nested graphs cannot exhaust the stack.
  void walk(const pugi::xml_node &graph) {
    // Each entry is the next sibling to visit on one nesting level, and a null entry ends its
    // level. A graph inside a node adds two levels: the node's children and the inner graph's
    // children.
    std::vector<pugi::xml_node> pending{graph.first_child()};
    while (!pending.empty()) {
      pugi::xml_node element = pending.back();
      if (!element) {
        pending.pop_back();
        continue;
      }
      // Moves this level on before any push, since after a push back() is the deeper level.
      pending.back() = element.next_sibling();
      if (element.type() != pugi::node_element) continue;
      const std::string_view name = localName(element);
      // The parent decides the meaning: a <node> or <edge> outside a graph is passed over, and a
      // node's <data> was already stored by declareNode.
      const std::string_view parent = localName(element.parent());
      if (parent == "graph" && name == "node") {
        declareNode(element);
        // Descends to find nested graphs; a node without children pushes a null entry, which the
        // next round pops.
        pending.push_back(element.first_child());
      } else if (parent == "graph" && name == "edge") {
        edges_.push_back(element);
      } else if (parent == "node" && name == "graph") {
        pending.push_back(element.first_child());
      } else if (element.parent() == graph && name == "data") {
        // Only data directly under the outer graph is kept. A numeric value is checked but stored
        // as written, so "1.50" stays "1.50".
        const Key &key = keyOf(element);
        if (key.numeric) checkNumber(element, key, element.child_value());
        document_.graphAttributes.emplace_back(key.name, element.child_value());
      }
    }
  }

  vlt::node endNode(const pugi::xml_node &edge, const char *which) const {
    const pugi::xml_attribute end = edge.attribute(which);
    if (!end) fail(edge, std::string("edge without '") + which + "'");
    const vlt::node n = document_.findNode(end.value());
    if (!n.isValid()) fail(edge, "unknown node '" + std::string(end.value()) + "' in an edge");
    return n;
  }

  void addEdges() {
    // Must come before the cast to unsigned, which could otherwise cut the count down.
    if (edges_.size() > MAX_EDGES) throw ReadFailure(0, 0, tooManyEdgesMessage(edges_.size()));
    document_.graph.reserve(0, static_cast<unsigned>(edges_.size()));
    for (const pugi::xml_node &element : edges_) {
      const vlt::node source = endNode(element, "source");
      const vlt::node target = endNode(element, "target");
      const vlt::edge e = document_.graph.addEdge(source, target);
      storeData(element, e.id, false);
    }
  }

  // Runs last, because whether the graph has any nodes or edges decides which columns are created
  // here.
  void applyDefaults() {
    const std::size_t nodes = document_.graph.nodeCount();
    const std::size_t edges = document_.graph.edgeCount();
    for (Key &key : keys_) {
      if (!key.defaultValue) continue;
      // Kept once, as the column's default, whatever the number of elements.
      const auto keepDefault = [&key](AttributeColumn *column) {
        if (!column) return;
        if (key.numeric)
          column->setDefaultNumber(key.defaultNumber);
        else
          column->setDefaultText(*key.defaultValue);
      };
      const auto kind = key.numeric ? AttributeColumn::Kind::Number : AttributeColumn::Kind::Text;
      // With 3 nodes and no edges, an unused key for all domains gets a node column and no edge
      // column. A key for the graph alone gets neither here.
      if (key.domain == Domain::All && !key.nodeColumn && nodes > 0)
        key.nodeColumn = &document_.nodeColumn(key.name, kind);
      if (key.domain == Domain::All && !key.edgeColumn && edges > 0)
        key.edgeColumn = &document_.edgeColumn(key.name, kind);
      // Columns created just above still need their type; for the others this repeats the same
      // declaration.
      for (AttributeColumn *column : {key.nodeColumn, key.edgeColumn})
        if (column) column->declareType(key.type);
      keepDefault(key.nodeColumn);
      keepDefault(key.edgeColumn);
    }
  }

  const std::string &text_;
  GraphDocument &document_;
  pugi::xml_document xml_;
  std::vector<Key> keys_; // in file order
  std::unordered_map<std::string, std::size_t> keyIndex_;
  std::vector<pugi::xml_node> edges_;
};

} // namespace

void GraphMLReader::read(GraphDocument &document) {
  // UTF-16 and UTF-32 hold NUL bytes within plain ASCII characters, so a NUL alone does not show
  // binary data.
  const std::string text = readWholeStream(in_, NulBytes::AllowedInWideText);
  GraphMLParser(text, document).parse();
}
