/*
 * Reads a GML graph token by token, with a stack of frames that says what each open list is and so
 * where its keys go. A node is declared when its list closes, as its id may stand anywhere in it;
 * edges are held back until the end of the text, as they may name nodes that come later. Attribute
 * values are gathered by position in file order and written to the document's columns last, once
 * nodes and edges exist. Unknown lists outside the graph are still parsed, but their content is
 * ignored.
 */
#include "GmlReader.h"

#include <string>
#include <vector>

#include "AttributeCollector.h"
#include "GmlTokenizer.h"
#include "GraphLimits.h"
#include "NumberText.h"
#include "ReadFailure.h"
#include "StreamText.h"
#include "Utf8Input.h"

namespace {

/// What an open list is, which decides where its keys go.
enum class Role { Top, Graph, GraphList, Node, NodeGraphics, Edge, ElementList, Skipped };

// The prefix is empty or ends in a dot, ready for a key to be appended. Line and column are those
// of the key that opened the list.
struct Frame {
  Role role;
  std::string prefix; // dotted name of the list inside its element
  std::size_t line;
  std::size_t column;
};

struct EndPoint {
  std::string id;
  std::size_t line = 0;
  std::size_t column = 0;
};

struct PendingEdge {
  EndPoint source;
  EndPoint target;
  std::size_t line;
  std::size_t column;
};

// The node whose list is open. `hasId` tells a missing id from an empty one; line and column are
// those of the `node` key, for the failure when there is no id.
struct PendingNode {
  EndPoint id;
  bool hasId = false;
  std::size_t line = 0;
  std::size_t column = 0;
};

// A bare word in value position arrives as a Key and is accepted too; attribute() stores it as a
// number if it parses as one, else as text.
bool isValue(GmlToken::Kind kind) {
  return kind == GmlToken::Kind::Integer || kind == GmlToken::Kind::Real ||
         kind == GmlToken::Kind::String || kind == GmlToken::Kind::Key;
}

/// The text a scalar stands for: a string decoded, a number as written.
std::string scalarText(const GmlToken &token) {
  // Keeping numbers as written makes `id 1` and `id "1"` the same node, and 1 and 01 different
  // ones.
  return token.kind == GmlToken::Kind::String ? GmlTokenizer::decode(token.text)
                                              : std::string(token.text);
}

/// Reads one GML graph; the state of the list being read lives here.
class GmlParser {
public:
  GmlParser(std::string_view text, GraphDocument &document) : tokens_(text), document_(document) {}

  void parse() {
    // This bottom frame stays for the whole run, since closeList() refuses to pop it;
    // frames_.back() is therefore valid throughout.
    frames_.push_back(Frame{Role::Top, "", 1, 1});
    for (;;) {
      const GmlToken token = tokens_.next();
      if (token.kind == GmlToken::Kind::End) break;
      if (token.kind == GmlToken::Kind::Close) {
        closeList(token);
        continue;
      }
      if (token.kind != GmlToken::Kind::Key)
        throw ReadFailure(token.line, token.column,
                          "expected a key, found '" + std::string(token.text) + "'");
      const GmlToken value = tokens_.next();
      if (value.kind == GmlToken::Kind::Open)
        openList(token, value);
      else if (isValue(value.kind))
        scalar(token, value);
      else if (value.kind == GmlToken::Kind::End)
        throw ReadFailure(value.line, value.column,
                          "unexpected end of file: expected a value for '" +
                              std::string(token.text) + "'");
      else
        throw ReadFailure(value.line, value.column,
                          "expected a value for '" + std::string(token.text) + "', found ']'");
    }
    // Asks again only for the position of the end, so next() must go on answering End once it has
    // reached it.
    const GmlToken end = tokens_.next();
    if (frames_.size() > 1)
      throw ReadFailure(end.line, end.column,
                        "unexpected end of file: the list opened at line " +
                            std::to_string(frames_.back().line) + " is not closed");
    if (!seenGraph_) throw ReadFailure(end.line, end.column, "no 'graph' list in the file");
    // Edges need every node declared, and the columns are filled only after both exist.
    addEdges();
    nodeAttributes_.fillNodeColumns(document_);
    edgeAttributes_.fillEdgeColumns(document_);
  }

private:
  void openList(const GmlToken &key, const GmlToken &open) {
    // The Top frame counts in size(), so exactly MAX_DEPTH lists may be open at once: with a limit
    // of 1, size 1 lets a list open and size 2 refuses the next.
    if (frames_.size() > GmlReader::MAX_DEPTH)
      throw ReadFailure(open.line, open.column,
                        "lists nested deeper than " + std::to_string(GmlReader::MAX_DEPTH) +
                            " levels");
    // A reference into frames_, valid only until the push_back below, so everything needed from
    // the parent is read before that.
    const Frame &parent = frames_.back();
    const std::string_view name = key.text;
    Frame frame{Role::Skipped, "", key.line, key.column};
    switch (parent.role) {
    case Role::Top:
      // Only the first `graph` list is read; a later one keeps the role Skipped, as does all that
      // is nested in it.
      if (name == "graph" && !seenGraph_) {
        seenGraph_ = true;
        frame.role = Role::Graph;
      }
      break;
    case Role::Graph:
      if (name == "node") {
        frame.role = Role::Node;
        // Starts afresh so that the id of the previous node cannot pass for this one's.
        node_ = PendingNode{};
        node_.line = key.line;
        node_.column = key.column;
      } else if (name == "edge") {
        frame.role = Role::Edge;
        // Added when the list opens, so that edges_.back() is the open edge while its keys are
        // read.
        edges_.push_back(PendingEdge{{}, {}, key.line, key.column});
      } else {
        frame.role = Role::GraphList;
        frame.prefix = std::string(name) + ".";
      }
      break;
    case Role::Node:
      frame.role = name == "graphics" ? Role::NodeGraphics : Role::ElementList;
      frame.prefix = std::string(name) + ".";
      break;
    case Role::Skipped: break;
    default:
      // Handles lists inside edges, graphics and deeper lists. In a node, `graphics [ Line [ width
      // 2 ] ]` yields the column "graphics.Line.width". A list inside graphics becomes an
      // ElementList, so an x in it is not taken for the node's position.
      frame.role = parent.role == Role::GraphList ? Role::GraphList : Role::ElementList;
      frame.prefix = parent.prefix + std::string(name) + ".";
      break;
    }
    // ElementList does not tell a node's list from an edge's, so the enclosing element is
    // remembered here; nested lists leave it unchanged.
    elementRole_ = frame.role == Role::Node || frame.role == Role::Edge ? frame.role : elementRole_;
    frames_.push_back(std::move(frame));
  }

  void closeList(const GmlToken &token) {
    if (frames_.size() == 1) throw ReadFailure(token.line, token.column, "unexpected ']'");
    // Copied out because pop_back() destroys the frame.
    const Role role = frames_.back().role;
    frames_.pop_back();
    if (role == Role::Node) declareNode();
  }

  void scalar(const GmlToken &key, const GmlToken &value) {
    const Frame &frame = frames_.back();
    const std::string_view name = key.text;
    switch (frame.role) {
    case Role::Top:
    case Role::Skipped: return;
    case Role::Graph:
      if (name == "directed")
        document_.directed = scalarText(value) != "0";
      else if (name == "multigraph")
        return; // repeated edges are always kept
      else
        document_.graphAttributes.emplace_back(std::string(name), scalarText(value));
      return;
    case Role::GraphList:
      document_.graphAttributes.emplace_back(frame.prefix + std::string(name), scalarText(value));
      return;
    case Role::Node:
      if (name == "id") {
        node_.id = EndPoint{scalarText(value), value.line, value.column};
        node_.hasId = true;
        return;
      }
      break;
    case Role::Edge:
      if (name == "source" || name == "target") {
        // If the key is repeated, the last value counts.
        EndPoint &end = name == "source" ? edges_.back().source : edges_.back().target;
        end = EndPoint{scalarText(value), value.line, value.column};
        return;
      }
      break;
    default: break;
    }
    // Decides which collector gets the value; only nested lists need elementRole_ for it.
    const bool nodeValue = frame.role == Role::Node || frame.role == Role::NodeGraphics ||
                           (frame.role == Role::ElementList && elementRole_ == Role::Node);
    std::string column = frame.prefix + std::string(name);
    // Coordinates drop the prefix: in graphics, `x 10` goes to "x" but `w 30` to "graphics.w".
    if (frame.role == Role::NodeGraphics && (name == "x" || name == "y" || name == "z"))
      column = std::string(name);
    // The open node is not declared yet, so the number of nodes so far is the index it will get: 0
    // for the first. The open edge is already in edges_, hence the minus one.
    attribute(nodeValue ? nodeAttributes_ : edgeAttributes_,
              nodeValue ? document_.nodeIds.size() : edges_.size() - 1, column, value);
  }

  static void attribute(AttributeCollector &collector, std::size_t index, const std::string &name,
                        const GmlToken &value) {
    double number = 0;
    // A quoted value stays text even if it looks like a number. A bare word counts as numeric only
    // if it parses, so the failure below can only concern Integer and Real tokens.
    const bool numeric = value.kind == GmlToken::Kind::Integer ||
                         value.kind == GmlToken::Kind::Real ||
                         (value.kind == GmlToken::Kind::Key && parseDouble(value.text, number));
    if (numeric && !parseDouble(value.text, number))
      throw ReadFailure(value.line, value.column, "bad number '" + std::string(value.text) + "'");
    if (numeric)
      collector.addNumber(name, index, number, value.text);
    else
      collector.addText(name, index, scalarText(value));
  }

  // Called as the node's list closes. A missing id is reported at the `node` key, a duplicate at
  // the id itself.
  void declareNode() {
    if (!node_.hasId) throw ReadFailure(node_.line, node_.column, "node without 'id'");
    if (document_.nodeIds.size() >= MAX_NODES)
      throw ReadFailure(node_.line, node_.column, tooManyNodesMessage(MAX_NODES + 1));
    vlt::node created;
    if (!document_.declareNode(node_.id.id, created))
      throw ReadFailure(node_.id.line, node_.id.column, "duplicate node id '" + node_.id.id + "'");
  }

  vlt::node endNode(const EndPoint &end, const PendingEdge &edge, const char *which) {
    if (end.line == 0)
      throw ReadFailure(edge.line, edge.column, std::string("edge without '") + which + "'");
    const vlt::node n = document_.findNode(end.id);
    if (!n.isValid())
      throw ReadFailure(end.line, end.column, "unknown node '" + end.id + "' in an edge");
    return n;
  }

  void addEdges() {
    // No single place is at fault, so the position is 0, 0. The check comes before the count is
    // narrowed to unsigned.
    if (edges_.size() > MAX_EDGES) throw ReadFailure(0, 0, tooManyEdgesMessage(edges_.size()));
    document_.graph.reserve(0, static_cast<unsigned>(edges_.size()));
    // Adds edges in file order, the order in which edgeAttributes_ numbered their values.
    for (const PendingEdge &edge : edges_) {
      const vlt::node source = endNode(edge.source, edge, "source");
      const vlt::node target = endNode(edge.target, edge, "target");
      document_.graph.addEdge(source, target);
    }
  }

  GmlTokenizer tokens_;
  GraphDocument &document_;
  std::vector<Frame> frames_;
  bool seenGraph_ = false;
  Role elementRole_ = Role::Graph; // the node or edge whose lists are open
  PendingNode node_;
  std::vector<PendingEdge> edges_;
  AttributeCollector nodeAttributes_;
  AttributeCollector edgeAttributes_;
};

} // namespace

void GmlReader::read(GraphDocument &document) {
  // The tokenizer is given only a view, so this string must live until parse() returns.
  const std::string text = readWholeStream(in_);
  requireUtf8(text);
  GmlParser(text, document).parse();
}
