/*
 * Parses a node-link JSON graph through SAX callbacks, without building a JSON tree. A stack of
 * contexts decides what each key, value and bracket means. Nodes enter the document as their
 * objects close, while links wait in a list, because "links" may come before "nodes". finish()
 * then resolves the link ends and fills the attribute columns, so it must run after the parse. The
 * iterators and the handler share one cursor into the text, from which the handler works out the
 * line and column for its errors.
 */
#include "JsonGraphReader.h"

#include <charconv>
#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "AttributeCollector.h"
#include "GraphLimits.h"
#include "ReadFailure.h"
#include "StreamText.h"
#include "TextPosition.h"
#include "Utf8Input.h"

namespace {

using Json = nlohmann::json;

/// A character pointer that tells one shared cursor how far nlohmann's lexer
/// has read, so that the SAX handler knows where each token ends. nlohmann
/// hands a handler no positions of its own.
class TrackedChars {
public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char *;
  using reference = const char &;

  // The cursor belongs to the caller and is shared by all copies, so when the lexer advances its
  // own copy the handler sees it.
  TrackedChars(const char *at, const char **cursor) : at_(at), cursor_(cursor) {}
  reference operator*() const { return *at_; }
  TrackedChars &operator++() {
    *cursor_ = ++at_;
    return *this;
  }
  TrackedChars operator++(int) {
    TrackedChars before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChars &other) const { return at_ == other.at_; }
  bool operator!=(const TrackedChars &other) const { return at_ != other.at_; }

private:
  const char *at_;
  const char **cursor_;
};

// The text is the value in the form the document stores: "true" or "false" for a boolean, the
// digits for a number, "" for null. The number stays 0 for all kinds but Number.
struct Scalar {
  enum class Kind { Null, Boolean, Number, String } kind = Kind::Null;
  double number = 0;
  std::string text;
};

struct Place {
  std::size_t line = 0;
  std::size_t column = 0;
};

// The ends are kept as text with their places, so that finish() can still point at an unknown end
// long after the parser has passed it. When an end is absent, the error points at the start of the
// link object instead.
struct PendingLink {
  std::string source;
  std::string target;
  Place sourceAt;
  Place targetAt;
  Place at;
  bool hasSource = false;
  bool hasTarget = false;
};

/// The SAX handler: a stack of the containers open around the current token.
class NodeLinkHandler {
public:
  NodeLinkHandler(std::string_view text, const char **cursor, GraphDocument &document)
      : text_(text), cursor_(cursor), lastEnd_(text.data()), counted_(text.data()),
        lineStart_(text.data()), document_(document) {}

  bool null() { return scalar(Scalar{}); }
  bool boolean(bool value) {
    return scalar(Scalar{Scalar::Kind::Boolean, 0, value ? "true" : "false"});
  }
  bool number_integer(Json::number_integer_t value) { return integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return integer(value); }
  // The input's own spelling is kept as the text, so 1.50 stays "1.50".
  bool number_float(Json::number_float_t value, const Json::string_t &text) {
    return scalar(Scalar{Scalar::Kind::Number, value, text});
  }
  bool string(Json::string_t &value) { return scalar(Scalar{Scalar::Kind::String, 0, value}); }
  bool binary(Json::binary_t &) { return scalar(Scalar{}); }
  // tokenStart() does more than supply the error place: it moves lastEnd_ past the key. Without
  // that call the value after it would be reported at the key's position.
  bool key(Json::string_t &name) {
    refuseNul(name, tokenStart());
    key_ = name;
    return true;
  }
  bool start_object(std::size_t) { return open(true); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(false); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t position, const std::string &,
                   const nlohmann::detail::exception &ex) {
    // position counts the bytes read, the last of which is the bad one.
    const std::size_t offset = position > 0 ? position - 1 : 0;
    const TextPosition at = TextPosition::of(text_, offset);
    std::string what = ex.what();
    const std::size_t column = what.find(", column ");
    const std::size_t detail =
        column == std::string::npos ? std::string::npos : what.find(": ", column);
    // Cuts nlohmann's prefix up to and including its own line and column, since the ReadFailure
    // carries the place. A message without that prefix is kept whole.
    if (detail != std::string::npos) what.erase(0, detail + 2);
    throw ReadFailure(at.line, at.column,
                      offset >= text_.size() ? "unexpected end of file (" + what + ")"
                                             : "malformed JSON: " + what);
  }

  /// Makes the links once the whole input is read, and fills the columns.
  void finish() {
    if (!seenNodes_) throw ReadFailure(1, 1, "no \"nodes\" array in the top-level object");
    if (links_.size() > MAX_EDGES) throw ReadFailure(0, 0, tooManyEdgesMessage(links_.size()));
    document_.graph.reserve(0, static_cast<unsigned>(links_.size()));
    // Link i must become edge i, because linkAttributes_ files its values under positions in
    // links_. Leaving out or reordering links here would shift attributes to the wrong edges.
    for (const PendingLink &link : links_) {
      const vlt::node source = endNode(link, link.hasSource, link.source, link.sourceAt, "source");
      const vlt::node target = endNode(link, link.hasTarget, link.target, link.targetAt, "target");
      document_.graph.addEdge(source, target);
    }
    nodeAttributes_.fillNodeColumns(document_);
    linkAttributes_.fillEdgeColumns(document_);
  }

private:
  // Skipped stands for containers that are parsed but not used, and everything nested in them is
  // Skipped too. In {"id": 1, "pos": {"id": 2}} the inner id therefore leaves the node's id alone.
  enum class Context { TopObject, Graph, Nodes, Node, Links, Link, Skipped };
  /// Whether nodes carry ids, or (all of them without) are named by position.
  enum class Naming { Undecided, ById, ByIndex };

  /// Where the token of the current callback starts: the lexer has read to
  /// its end (a number one byte further), so it starts at the first byte
  /// after the previous token that is no space, comma or colon.
  Place tokenStart() {
    // Call this once per token, as it moves lastEnd_ on to the token's end. In {"id": 7} the key
    // leaves lastEnd_ at offset 5; skipping the colon and the space gives offset 7, which is
    // column 8. Columns count bytes, not characters.
    const char *at = lastEnd_;
    const char *end = text_.data() + text_.size();
    while (at < end &&
           (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == ',' || *at == ':'))
      ++at;
    lastEnd_ = *cursor_;
    // Tokens only move forward, so the line count does too.
    for (; counted_ < at; ++counted_)
      if (*counted_ == '\n') {
        ++line_;
        lineStart_ = counted_ + 1;
      }
    return Place{line_, static_cast<std::size_t>(at - lineStart_) + 1};
  }

  // The longest 64-bit values take 20 characters, so the buffer cannot overflow. The text stays
  // exact where the double rounds: 9007199254740993 becomes 9007199254740992 as a double but keeps
  // its digits as text.
  template <typename Integer> bool integer(Integer value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return scalar(Scalar{Scalar::Kind::Number, static_cast<double>(value),
                         std::string(digits, static_cast<std::size_t>(end - digits))});
  }

  bool open(bool isObject) {
    const Place at = tokenStart();
    if (stack_.empty()) {
      if (!isObject)
        throw ReadFailure(at.line, at.column,
                          "expected a JSON object with \"nodes\" and \"links\"");
      stack_.push_back(Context::TopObject);
      return true;
    }
    // Unless a case below recognises the container, it is pushed as Skipped. It has to be pushed
    // in any event, because close() pops one entry for each closing bracket.
    Context next = Context::Skipped;
    switch (stack_.back()) {
    case Context::TopObject:
      if (key_ == "nodes" || key_ == "links" || key_ == "edges") {
        if (isObject) throw ReadFailure(at.line, at.column, "\"" + key_ + "\" must be an array");
        next = key_ == "nodes" ? Context::Nodes : Context::Links;
        seenNodes_ = seenNodes_ || next == Context::Nodes;
      } else if (key_ == "graph" && isObject) {
        next = Context::Graph;
      }
      break;
    case Context::Nodes:
      if (!isObject) throw ReadFailure(at.line, at.column, "a node must be an object");
      next = Context::Node;
      nodeAt_ = at;
      hasId_ = false;
      break;
    case Context::Links:
      if (!isObject) throw ReadFailure(at.line, at.column, "a link must be an object");
      next = Context::Link;
      // This entry stays links_.back() until its object closes, and scalar() relies on that to
      // fill it in.
      links_.emplace_back();
      links_.back().at = at;
      break;
    default: break;
    }
    stack_.push_back(next);
    return true;
  }

  bool close() {
    // A closing bracket is not among the characters tokenStart() skips, so without this step the
    // next token would be placed at the bracket.
    lastEnd_ = *cursor_;
    const Context closed = stack_.back();
    stack_.pop_back();
    // A node is declared only when its object ends, because "id" may come after other keys, and
    // whether it is missing is known only then.
    if (closed == Context::Node) declareNode();
    return true;
  }

  /// "\u0000" is valid JSON, but a NUL in an identifier or a value would
  /// cut it short in every tool that reads the text written from it.
  static void refuseNul(const std::string &text, const Place &at) {
    if (text.find('\0') != std::string::npos)
      throw ReadFailure(at.line, at.column, "NUL character (\\u0000) in a string");
  }

  bool scalar(Scalar value) {
    const Place at = tokenStart();
    if (value.kind == Scalar::Kind::String) refuseNul(value.text, at);
    if (stack_.empty())
      throw ReadFailure(at.line, at.column, "expected a JSON object with \"nodes\" and \"links\"");
    switch (stack_.back()) {
    case Context::TopObject:
      // A number counts as directed unless it is 0, so both true and 1 give a directed graph.
      if (key_ == "directed")
        document_.directed =
            value.kind == Scalar::Kind::Boolean ? value.text == "true" : value.number != 0;
      else if (key_ == "nodes" || key_ == "links" || key_ == "edges")
        throw ReadFailure(at.line, at.column, "\"" + key_ + "\" must be an array");
      break;
    case Context::Graph:
      if (value.kind != Scalar::Kind::Null)
        document_.graphAttributes.emplace_back(key_, value.text);
      break;
    case Context::Nodes: throw ReadFailure(at.line, at.column, "a node must be an object");
    case Context::Links: throw ReadFailure(at.line, at.column, "a link must be an object");
    case Context::Node:
      if (key_ == "id") {
        id_ = identifier(value, at, "node id");
        idAt_ = at;
        hasId_ = true;
      } else {
        // The node is not declared yet, so the current count of ids is the index it is about to
        // get. Attributes can thus be collected before the id has been seen.
        attribute(nodeAttributes_, document_.nodeIds.size(), value);
      }
      break;
    case Context::Link: {
      PendingLink &link = links_.back();
      if (key_ == "source") {
        link.source = identifier(value, at, "link source");
        link.sourceAt = at;
        link.hasSource = true;
      } else if (key_ == "target") {
        link.target = identifier(value, at, "link target");
        link.targetAt = at;
        link.hasTarget = true;
      } else {
        attribute(linkAttributes_, links_.size() - 1, value);
      }
      break;
    }
    case Context::Skipped: break;
    }
    return true;
  }

  // Numbers and strings end up as the same kind of text, so a link to 1 finds a node whose id is
  // "1". The spelling counts, though: 1.0 gives "1.0" and does not match "1".
  static std::string identifier(const Scalar &value, const Place &at, const char *what) {
    if (value.kind != Scalar::Kind::String && value.kind != Scalar::Kind::Number)
      throw ReadFailure(at.line, at.column, std::string(what) + " must be a string or a number");
    return value.text;
  }

  void attribute(AttributeCollector &collector, std::size_t index, const Scalar &value) const {
    // A null adds no value, so the element is left without one for this key.
    if (value.kind == Scalar::Kind::Null) return;
    if (value.kind == Scalar::Kind::Number)
      collector.addNumber(key_, index, value.number, value.text);
    else if (value.kind == Scalar::Kind::Boolean)
      collector.addBoolean(key_, index, value.text == "true");
    else
      collector.addText(key_, index, value.text);
  }

  void declareNode() {
    // d3's node-link files leave out ids: links then name nodes by position.
    const Naming naming = hasId_ ? Naming::ById : Naming::ByIndex;
    // The first node settles the naming for the whole file, and a later node of the other sort is
    // refused. Mixing them could let a position such as "2" collide with a given id.
    if (naming_ == Naming::Undecided) naming_ = naming;
    if (naming != naming_)
      throw ReadFailure(
          nodeAt_.line, nodeAt_.column,
          hasId_ ? "node with \"id\" after nodes without (nodes without ids are named by position)"
                 : "node without \"id\"");
    if (!hasId_) {
      // The third node without an id becomes "2", which is also the text identifier() makes of a
      // link's number 2, so both naming schemes share one lookup.
      id_ = std::to_string(document_.nodeIds.size());
      idAt_ = nodeAt_;
    }
    // Checked before the node is added, so exactly MAX_NODES nodes are still accepted.
    if (document_.nodeIds.size() >= MAX_NODES)
      throw ReadFailure(nodeAt_.line, nodeAt_.column, tooManyNodesMessage(MAX_NODES + 1));
    vlt::node created;
    if (!document_.declareNode(id_, created))
      throw ReadFailure(idAt_.line, idAt_.column, "duplicate node id '" + id_ + "'");
  }

  vlt::node endNode(const PendingLink &link, bool given, const std::string &id, const Place &at,
                    const char *which) const {
    if (!given)
      throw ReadFailure(link.at.line, link.at.column,
                        std::string("link without \"") + which + "\"");
    // This lookup is valid only once all nodes are declared, which is why it is made from finish()
    // and not while the link is being parsed.
    const vlt::node n = document_.findNode(id);
    if (!n.isValid() && naming_ == Naming::ByIndex)
      throw ReadFailure(at.line, at.column,
                        "link " + std::string(which) + " '" + id + "' is no node position 0.." +
                            std::to_string(document_.nodeIds.size()) + " (the nodes have no ids)");
    if (!n.isValid()) throw ReadFailure(at.line, at.column, "unknown node '" + id + "' in a link");
    return n;
  }

  std::string_view text_;
  const char **cursor_;
  // lastEnd_ is where the previous token ended, counted_ how far newlines have been counted, and
  // lineStart_ the first byte of the line counted_ is in. Each newline is counted once, so finding
  // places stays linear over the whole text.
  const char *lastEnd_;
  const char *counted_;
  const char *lineStart_;
  std::size_t line_ = 1;
  GraphDocument &document_;
  std::vector<Context> stack_;
  // The key read last. A nested object overwrites it, so it is meaningful only for the value that
  // directly follows.
  std::string key_;
  bool seenNodes_ = false;
  std::string id_;
  bool hasId_ = false;
  Naming naming_ = Naming::Undecided;
  Place nodeAt_;
  Place idAt_;
  std::vector<PendingLink> links_;
  AttributeCollector nodeAttributes_;
  AttributeCollector linkAttributes_;
};

} // namespace

void JsonGraphReader::read(GraphDocument &document) {
  // The handler and the iterators keep pointers into this string, so it must stay unchanged until
  // finish() returns.
  const std::string text = readWholeStream(in_);
  requireUtf8(text);
  const char *cursor = text.data();
  NodeLinkHandler handler(text, &cursor, document);
  TrackedChars first(text.data(), &cursor);
  TrackedChars last(text.data() + text.size(), &cursor);
  // The result can be ignored: the callbacks return true or throw, and parse_error() turns a
  // syntax error into a ReadFailure.
  Json::sax_parse(first, last, &handler);
  handler.finish();
}
