/*
 * Each line that is neither blank nor a '%' comment goes to a parser whose current section decides
 * how it is read. While lines arrive, only the title and the directed flag reach the document;
 * labels, coordinates, edges and weights wait in vectors as zero-based indexes. finish() must run
 * once, after the last line: it makes the nodes, then the edges between them, then the columns
 * that refer to both.
 */
#include "PajekReader.h"

#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "AsciiCase.h"
#include "GraphLimits.h"
#include "LineSource.h"
#include "NumberText.h"
#include "NumberedNodes.h"
#include "ReadFailure.h"

namespace {

enum class Section { None, Vertices, Edges, Arcs, EdgesList, ArcsList };

// The text is a view into the current line, so whatever must outlive the line is copied into a
// string.
struct Word {
  std::string_view text;
  std::size_t column = 0; // 1-based
  bool quoted = false;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// Splits a line into words; "a quoted label" is one word without its quotes.
void splitWords(std::string_view line, std::size_t lineNumber, std::vector<Word> &words) {
  words.clear();
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    if (pos == line.size()) break;
    // A quote counts only at the start of a word: `ab"c d"` splits into `ab"c` and `d"`. The
    // column is that of the opening quote, so in `1 "New York" 0.5` the words start at columns 1,
    // 3 and 14.
    if (line[pos] == '"') {
      const std::size_t close = line.find('"', pos + 1);
      if (close == std::string_view::npos)
        throw ReadFailure(lineNumber, pos + 1, "a quoted label without its closing quote");
      words.push_back(Word{line.substr(pos + 1, close - pos - 1), pos + 1, true});
      pos = close + 1;
      continue;
    }
    const std::size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
    words.push_back(Word{line.substr(start, pos - start), start + 1, false});
  }
}

// Both ends are zero-based and already checked against N.
struct PendingEdge {
  std::uint32_t source;
  std::uint32_t target;
};

class PajekParser {
public:
  explicit PajekParser(GraphDocument &document) : document_(document) {}

  void line(std::string_view text, std::size_t lineNumber) {
    splitWords(text, lineNumber, words_);
    if (words_.empty()) return;
    // The quoted flag is tested first because a quoted word may be empty, where front() would be
    // undefined; an unquoted word has at least one character.
    if (!words_[0].quoted && words_[0].text.front() == '*') {
      section(lineNumber);
      return;
    }
    switch (section_) {
    case Section::None:
      throw ReadFailure(lineNumber, words_[0].column,
                        "expected '*Vertices N' before the first vertex");
    case Section::Vertices: vertex(lineNumber); return;
    case Section::Edges:
    case Section::Arcs: edge(lineNumber); return;
    case Section::EdgesList:
    case Section::ArcsList: edgeList(lineNumber); return;
    }
  }

  void finish(std::size_t lastLine) {
    if (!sawVertices_) throw ReadFailure(lastLine, 0, "no '*Vertices N' line: not a Pajek network");
    // The nodes come before everything else here, since the indexes collected from the lines refer
    // to them.
    makeNumberedNodes(document_, vertexCount_);
    if (edges_.size() > MAX_EDGES) throw ReadFailure(0, 0, tooManyEdgesMessage(edges_.size()));
    document_.graph.reserve(0, static_cast<unsigned>(edges_.size()));
    for (const PendingEdge &e : edges_)
      document_.graph.addEdge(vlt::node(e.source), vlt::node(e.target));
    // A column is made only when some line gave a value for it, so a file without labels gets no
    // label column.
    if (!labels_.empty()) {
      AttributeColumn &column = document_.nodeColumn("label", AttributeColumn::Kind::Text);
      for (const auto &[index, label] : labels_) column.setText(index, label);
    }
    static const char *const axes[3] = {"x", "y", "z"};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      if (coordinates_[axis].empty()) continue;
      AttributeColumn &column = document_.nodeColumn(axes[axis], AttributeColumn::Kind::Number);
      for (const auto &[index, value] : coordinates_[axis]) column.setNumber(index, value);
    }
    if (!weights_.empty()) {
      AttributeColumn &column = document_.edgeColumn("weight", AttributeColumn::Kind::Number);
      // An edge has at most one entry here, so going backwards cannot change which weight it gets.
      for (std::size_t i = weights_.size(); i-- > 0;)
        column.setNumber(weights_[i].first, weights_[i].second);
    }
  }

private:
  void section(std::size_t lineNumber) {
    const Word &head = words_[0];
    const std::string name = lowered(head.text.substr(1));
    // A title changes no section, so vertex or edge lines may go on after it. Its words are joined
    // by single spaces, whatever blanks or quotes stood between them.
    if (name == "network") {
      std::string title;
      for (std::size_t i = 1; i < words_.size(); ++i)
        title += (i > 1 ? " " : "") + std::string(words_[i].text);
      if (!title.empty()) document_.graphAttributes.emplace_back("name", title);
      return;
    }
    if (name == "vertices") {
      if (sawVertices_) throw ReadFailure(lineNumber, head.column, "a second '*Vertices' line");
      std::uint64_t count = 0;
      if (words_.size() < 2 || !parseUnsigned(words_[1].text, count))
        throw ReadFailure(lineNumber, head.column,
                          "expected '*Vertices N' with the number of vertices");
      // The limit is tested before N is stored, because vertexIndex later narrows numbers up to N
      // to 32 bits.
      if (count > MAX_NODES)
        throw ReadFailure(lineNumber, words_[1].column, tooManyNodesMessage(count));
      vertexCount_ = count;
      sawVertices_ = true;
      // Words after N on this line are ignored.
      section_ = Section::Vertices;
      return;
    }
    const bool edgeSection =
        name == "edges" || name == "arcs" || name == "edgeslist" || name == "arcslist";
    // Without this test N would still be 0, and the first edge would be reported as out of range
    // 1..0 instead of naming the missing line.
    if (edgeSection && !sawVertices_)
      throw ReadFailure(lineNumber, head.column, "expected '*Vertices N' before the first edge");
    if (name == "edges")
      section_ = Section::Edges;
    else if (name == "arcs")
      section_ = Section::Arcs;
    else if (name == "edgeslist")
      section_ = Section::EdgesList;
    else if (name == "arcslist")
      section_ = Section::ArcsList;
    else if (name == "matrix")
      throw ReadFailure(lineNumber, head.column,
                        "'*Matrix' sections are not read: give the edges as *Edges or *Arcs");
    else
      throw ReadFailure(lineNumber, head.column,
                        "unknown section '" + std::string(head.text) + "'");
    // The heading alone decides this, even with no arcs below it, and a later *Edges section does
    // not undo it.
    if (section_ == Section::Arcs || section_ == Section::ArcsList) document_.directed = true;
  }

  /// The host id of a vertex number, checked against N.
  std::uint32_t vertexIndex(const Word &word, std::size_t lineNumber) const {
    std::uint64_t number = 0;
    if (word.quoted || !parseUnsigned(word.text, number))
      throw ReadFailure(lineNumber, word.column,
                        "expected a vertex number, found '" + std::string(word.text) + "'");
    // With N = 3, the numbers 1 to 3 become 0 to 2, while 0 and 4 are refused. Refusing 0 also
    // keeps the subtraction below from wrapping.
    if (number < 1 || number > vertexCount_)
      throw ReadFailure(lineNumber, word.column,
                        "vertex " + std::to_string(number) + " out of range 1.." +
                            std::to_string(vertexCount_));
    return static_cast<std::uint32_t>(number - 1);
  }

  void vertex(std::size_t lineNumber) {
    const std::uint32_t index = vertexIndex(words_[0], lineNumber);
    // A set, not a table of N flags: N is only a claim until the lines are there.
    if (!seen_.insert(index).second)
      throw ReadFailure(lineNumber, words_[0].column,
                        "vertex " + std::string(words_[0].text) + " given twice");
    if (words_.size() < 2) return;
    // The second word is the label whether quoted or not: `5 0.1 0.2` gives the label "0.1" and x
    // = 0.2.
    labels_.emplace_back(index, std::string(words_[1].text));
    // Stops at the first word that is no number, so `1 "a" 0.5 ellipse` sets x only, and a vertex
    // never has y without x.
    for (std::size_t axis = 0; axis < 3 && axis + 2 < words_.size(); ++axis) {
      double value = 0;
      if (words_[axis + 2].quoted || !parseDouble(words_[axis + 2].text, value)) break;
      coordinates_[axis].emplace_back(index, value);
    }
  }

  void addEdge(std::uint32_t source, std::uint32_t target, std::size_t lineNumber) {
    if (edges_.size() >= MAX_EDGES)
      throw ReadFailure(lineNumber, 0, tooManyEdgesMessage(MAX_EDGES + 1));
    // Self-loops and repeated edges are kept as they come.
    edges_.push_back(PendingEdge{source, target});
  }

  void edge(std::size_t lineNumber) {
    if (words_.size() < 2)
      throw ReadFailure(lineNumber, words_[0].column, "expected an edge 'from to [weight]'");
    addEdge(vertexIndex(words_[0], lineNumber), vertexIndex(words_[1], lineNumber), lineNumber);
    double weight = 0;
    // The weight is tied to the edge just added by its position in edges_, so this must follow
    // addEdge, and finish() must add the edges in the same order. An edge without a readable
    // weight gets no entry.
    if (words_.size() >= 3 && !words_[2].quoted && parseDouble(words_[2].text, weight))
      weights_.emplace_back(edges_.size() - 1, weight);
  }

  void edgeList(std::size_t lineNumber) {
    const std::uint32_t source = vertexIndex(words_[0], lineNumber);
    // `1 2 3 3` adds 1-2, 1-3 and 1-3 again; a line with only its first number adds nothing,
    // though that number is still checked.
    for (std::size_t i = 1; i < words_.size(); ++i)
      addEdge(source, vertexIndex(words_[i], lineNumber), lineNumber);
  }

  GraphDocument &document_;
  std::vector<Word> words_;
  Section section_ = Section::None;
  bool sawVertices_ = false;
  std::uint64_t vertexCount_ = 0;
  std::unordered_set<std::uint32_t> seen_;
  std::vector<PendingEdge> edges_;
  std::vector<std::pair<std::uint32_t, std::string>> labels_;
  // One list per axis, holding just the vertices that gave that coordinate.
  std::array<std::vector<std::pair<std::uint32_t, double>>, 3> coordinates_;
  std::vector<std::pair<std::size_t, double>> weights_;
};

} // namespace

void PajekReader::read(GraphDocument &document) {
  LineSource lines(in_);
  PajekParser parser(document);
  std::string_view line;
  while (lines.next(line)) {
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    // Skipping comments here also keeps an unpaired quote in one from failing in splitWords. A '%'
    // further along a line is ordinary text.
    if (start == line.size() || line[start] == '%') continue;
    parser.line(line, lines.lineNumber());
  }
  // The loop also ends when the stream fails, so this comes before finish(): a partly read file
  // must not pass for a whole graph.
  if (lines.readFailed()) throw ReadFailure(lines.lineNumber(), 0, "the input could not be read");
  parser.finish(lines.lineNumber());
}
