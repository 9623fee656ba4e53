#include "EdgeListReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <istream>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GraphLimits.h"
#include "LineSource.h"
#include "NodeLookup.h"
#include "NumberText.h"
#include "ReadFailure.h"

namespace {

enum class Separator { Whitespace, Tab, Comma };

struct Field {
  std::string_view text;
  std::size_t column = 0; // 1-based
};

constexpr std::size_t FIELDS_USED = 3;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// Texts of quoted fields that held a doubled quote, valid for one line.
using Scratch = std::deque<std::string>;

/// The field that starts with the '"' at `open`: as in RFC 4180 it runs to
/// the next lone '"', holds separators and spaces, and "" in it is one quote.
/// Gives its text and the position after the closing quote; false when the
/// quote is never closed (the field is then read as it stands).
bool quotedField(std::string_view line, std::size_t open, Scratch &scratch, std::string_view &text,
                 std::size_t &after) {
  bool doubled = false;
  std::size_t close = open + 1;
  for (; close < line.size(); ++close) {
    if (line[close] != '"') continue;
    if (close + 1 < line.size() && line[close + 1] == '"') {
      doubled = true;
      ++close;
      continue;
    }
    break;
  }
  if (close >= line.size()) return false;
  text = line.substr(open + 1, close - open - 1);
  after = close + 1;
  if (doubled) {
    std::string &unescaped = scratch.emplace_back();
    for (std::size_t i = 0; i < text.size(); ++i) {
      unescaped += text[i];
      if (text[i] == '"') ++i;
    }
    text = unescaped;
  }
  return true;
}

/// The separator of a file by its first line: a tab, else a comma, else
/// runs of blanks. A quoted field may hold either, so they count only
/// outside quotes.
Separator separatorOf(std::string_view line) {
  Scratch scratch;
  bool comma = false;
  bool fieldStart = true;
  for (std::size_t pos = 0; pos < line.size(); ++pos) {
    std::string_view quoted;
    std::size_t after = 0;
    if (line[pos] == '"' && fieldStart && quotedField(line, pos, scratch, quoted, after)) {
      pos = after - 1;
      fieldStart = false;
      continue;
    }
    if (line[pos] == '\t') return Separator::Tab;
    comma = comma || line[pos] == ',';
    fieldStart = line[pos] == ' ' || line[pos] == ',';
  }
  return comma ? Separator::Comma : Separator::Whitespace;
}

/// Calls `sink(field)` for each field of `line`, at most `most` of them;
/// returns how many it found.
template <typename Sink>
std::size_t forEachField(std::string_view line, Separator separator, std::size_t most, Scratch &scratch,
                         Sink &&sink) {
  std::size_t count = 0;
  std::size_t pos = 0;
  const std::size_t size = line.size();
  std::string_view quoted;
  std::size_t after = 0;
  if (separator == Separator::Whitespace) {
    while (count < most) {
      while (pos < size && isBlank(line[pos])) ++pos;
      if (pos == size) break;
      const std::size_t start = pos;
      if (line[pos] == '"' && quotedField(line, pos, scratch, quoted, after)) {
        sink(Field{quoted, start + 1});
        pos = after;
      } else {
        while (pos < size && !isBlank(line[pos])) ++pos;
        sink(Field{line.substr(start, pos - start), start + 1});
      }
      ++count;
      while (pos < size && !isBlank(line[pos])) ++pos; // text glued to a closing quote
    }
    return count;
  }
  const char mark = separator == Separator::Tab ? '\t' : ',';
  while (count < most && pos <= size) {
    std::size_t stop = line.find(mark, pos);
    if (stop == std::string_view::npos) stop = size;
    std::size_t first = pos;
    while (first < stop && isBlank(line[first])) ++first;
    if (first < stop && line[first] == '"' && quotedField(line, first, scratch, quoted, after)) {
      sink(Field{quoted, first + 1});
      ++count;
      stop = line.find(mark, after);
      if (stop == std::string_view::npos) break;
      pos = stop + 1;
      continue;
    }
    std::size_t last = stop;
    while (last > first && isBlank(line[last - 1])) --last;
    sink(Field{line.substr(first, last - first), first + 1});
    ++count;
    pos = stop + 1;
  }
  return count;
}

/// Splits `line` into at most FIELDS_USED fields; returns how many it found.
std::size_t splitFields(std::string_view line, Separator separator, Scratch &scratch,
                        std::array<Field, FIELDS_USED> &fields) {
  std::size_t count = 0;
  forEachField(line, separator, FIELDS_USED, scratch, [&](const Field &field) { fields[count++] = field; });
  // A trailing separator leaves an empty last field that is no value.
  if (count > 0 && fields[count - 1].text.empty() && count > 2) --count;
  return count;
}

/// Splits the whole of `line` into `fields` (reused, so no allocation per line).
void splitAllFields(std::string_view line, Separator separator, Scratch &scratch, std::vector<Field> &fields) {
  fields.clear();
  forEachField(line, separator, SIZE_MAX, scratch, [&](const Field &field) { fields.push_back(field); });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

bool namesSource(std::string_view name) {
  for (std::string_view known : {"source", "from", "src", "node1"})
    if (equalsIgnoringCase(name, known)) return true;
  return false;
}

bool namesTarget(std::string_view name) {
  for (std::string_view known : {"target", "to", "dst", "node2"})
    if (equalsIgnoringCase(name, known)) return true;
  return false;
}

/// The columns a header names: which are the ends, and the names of the others.
struct HeaderLayout {
  std::size_t source = 0;
  std::size_t target = 1;
  std::vector<std::pair<std::size_t, std::string>> attributes; // field index, column name
};

/// The layout if the first data line is a header: it names a source and a
/// target column (source/target, from/to, src/dst, node1/node2, any case), or
/// its third field is no number, which no edge line has.
std::optional<HeaderLayout> headerOf(const std::vector<Field> &fields) {
  HeaderLayout layout;
  std::optional<std::size_t> source, target;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!source && namesSource(fields[i].text)) source = i;
    else if (!target && namesTarget(fields[i].text)) target = i;
  }
  double number = 0;
  const bool named = source && target;
  if (!named && !(fields.size() >= 3 && !parseDouble(fields[2].text, number))) return std::nullopt;
  if (named) {
    layout.source = *source;
    layout.target = *target;
  }
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (i != layout.source && i != layout.target && !fields[i].text.empty())
      layout.attributes.emplace_back(i, std::string(fields[i].text));
  return layout;
}

/// Refuses a first line that plainly starts another format, which read as an
/// edge list would give a wrong graph without a word.
void refuseOtherFormat(std::string_view line, std::size_t lineNumber, std::size_t start) {
  const std::string_view rest = line.substr(start);
  const char *format = nullptr;
  if (rest.front() == '{' || rest.front() == '[') format = "JSON";
  else if (rest.front() == '<') format = "XML (GraphML or GEXF)";
  else if (rest.front() == '*' && (equalsIgnoringCase(rest.substr(0, 9), "*vertices") ||
                                   equalsIgnoringCase(rest.substr(0, 8), "*network")))
    format = "a Pajek network";
  else if (rest.substr(0, 14) == "%%MatrixMarket") format = "a Matrix Market file";
  else {
    const std::size_t end = rest.find_first_of(" \t[{");
    const std::string_view word = rest.substr(0, end);
    const bool opens = rest.find_first_of("[{") != std::string_view::npos;
    if (opens && (equalsIgnoringCase(word, "graph") || equalsIgnoringCase(word, "digraph") ||
                  equalsIgnoringCase(word, "strict")))
      format = "GML or DOT";
  }
  if (format)
    throw ReadFailure(lineNumber, start + 1, std::string("this is ") + format + ", not an edge list");
}

/// The values of one column a header names, written straight into the
/// document's edge column: numeric while every value is a number, turned
/// into text by the first that is not.
class HeaderColumn {
public:
  HeaderColumn(GraphDocument &document, const std::string &name, std::size_t expectedEdges)
      : name_(name), column_(&document.edgeColumn(name, AttributeColumn::Kind::Number)) {
    column_->reserve(expectedEdges);
  }

  void add(std::size_t edge, std::string_view text) {
    double number = 0;
    if (column_->kind() == AttributeColumn::Kind::Number && parseDouble(text, number)) {
      column_->setNumber(edge, number);
      return;
    }
    column_->convertToText();
    column_->setText(edge, text);
  }

  /// Directed or Undirected (Gephi's edge "Type") on every edge that has a value.
  std::optional<bool> commonDirection() const {
    if (column_->kind() != AttributeColumn::Kind::Text || !equalsIgnoringCase(name_, "type")) return std::nullopt;
    std::optional<bool> directed;
    for (std::size_t e = 0; e < column_->size(); ++e) {
      if (!column_->has(e)) continue;
      const std::string value = column_->text(e);
      const bool isDirected = equalsIgnoringCase(value, "directed");
      if (!isDirected && !equalsIgnoringCase(value, "undirected")) return std::nullopt;
      if (directed && *directed != isDirected) return std::nullopt;
      directed = isDirected;
    }
    return directed;
  }

private:
  std::string name_;
  AttributeColumn *column_;
};

/// Edges whose ends are still to be looked up and added. The lookups and the
/// insertions touch the graph at random places, so they are done a batch at a
/// time with the memory they need prefetched a few edges ahead; the parse of
/// the lines itself runs on contiguous input.
class EdgeBatch {
public:
  static constexpr std::size_t CAPACITY = 2048;

  /// `expectedEdges` is a guess for reserving memory, 0 if there is none.
  EdgeBatch(GraphDocument &document, NodeLookup &nodes, std::size_t expectedEdges)
      : document_(document), nodes_(nodes), expectedEdges_(expectedEdges) {
    document_.graph.reserve(0, static_cast<unsigned>(expectedEdges));
  }

  /// Adds the edge of the fields on `line`. When both ends are integers the
  /// edge waits for the batch; otherwise the waiting edges go first and its
  /// ends are looked up at once, so that nodes keep the order in which the
  /// file names them.
  void add(const Field &source, const Field &target, const Field *weight, std::size_t line) {
    Pending pending;
    pending.line = line;
    std::uint32_t values[2] = {0, 0};
    const bool integers = NodeLookup::integerId(source.text, values[0]) &&
                          NodeLookup::integerId(target.text, values[1]);
    if (integers) {
      for (int i = 0; i < 2; ++i) {
        nodes_.prefetch(values[i]);
        pending.ends[i] = End{values[i], true};
      }
    } else {
      flush();
      pending.ends[0] = End{resolve(source, line).id, false};
      pending.ends[1] = End{resolve(target, line).id, false};
    }
    if (weight) {
      if (!parseDouble(weight->text, pending.weight))
        throw ReadFailure(line, weight->column,
                          "bad number '" + std::string(weight->text) + "' for the edge weight");
      pending.weighted = true;
      anyWeight_ = true;
    }
    pending_.push_back(pending);
    if (pending_.size() == CAPACITY) flush();
  }

  /// Looks up and adds every waiting edge.
  void flush() {
    if (pending_.empty()) return;
    for (Pending &pending : pending_)
      for (End &end : pending.ends)
        if (end.isValue) end = End{node(end.value, pending.line).id, false};
    addEdges();
    if (anyWeight_) storeWeights();
    pending_.clear();
  }

private:
  struct End {
    std::uint32_t value; // an integer identifier while isValue, else a node id
    bool isValue;
  };
  struct Pending {
    End ends[2];
    double weight = 0;
    bool weighted = false;
    std::size_t line = 0;
  };

  vlt::node resolve(const Field &field, std::size_t line) {
    if (field.text.empty()) throw ReadFailure(line, field.column, "empty node identifier");
    const vlt::node n = nodes_.find(field.text);
    return n.isValid() ? n : make(field.text, line);
  }

  vlt::node node(std::uint32_t value, std::size_t line) {
    const vlt::node n = nodes_.findInteger(value);
    if (n.isValid()) return n;
    char digits[16];
    auto [last, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return make(std::string_view(digits, static_cast<std::size_t>(last - digits)), line);
  }

  vlt::node make(std::string_view id, std::size_t line) {
    if (document_.graph.nodeCount() >= MAX_NODES) throw ReadFailure(line, 0, tooManyNodesMessage(MAX_NODES + 1));
    return nodes_.add(id);
  }

  void addEdges() {
    vlt::Graph &graph = document_.graph;
    constexpr std::size_t AHEAD = 16;
    const std::size_t count = pending_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // Two stages: the incidence lists' headers far ahead, their ends nearer.
      if (i + AHEAD < count)
        for (const End &end : pending_[i + AHEAD].ends) __builtin_prefetch(&graph.incidence(vlt::node(end.value)));
      if (i + AHEAD / 2 < count)
        for (const End &end : pending_[i + AHEAD / 2].ends) {
          const std::vector<vlt::edge> &incidence = graph.incidence(vlt::node(end.value));
          __builtin_prefetch(incidence.data() + incidence.size(), 1);
        }
      if (graph.edgeCount() >= MAX_EDGES)
        throw ReadFailure(pending_[i].line, 0, tooManyEdgesMessage(MAX_EDGES + 1));
      graph.addEdge(vlt::node(pending_[i].ends[0].value), vlt::node(pending_[i].ends[1].value));
    }
  }

  void storeWeights() {
    if (!weights_) {
      weights_ = &document_.edgeColumn("weight", AttributeColumn::Kind::Number);
      weights_->reserve(expectedEdges_);
    }
    // The batch's last edges come first, so that the column grows once per batch.
    const std::size_t first = document_.graph.edgeCount() - pending_.size();
    for (std::size_t i = pending_.size(); i-- > 0;)
      if (pending_[i].weighted) weights_->setNumber(first + i, pending_[i].weight);
  }

  GraphDocument &document_;
  NodeLookup &nodes_;
  std::size_t expectedEdges_;
  std::vector<Pending> pending_;
  bool anyWeight_ = false;
  AttributeColumn *weights_ = nullptr;
};

/// A guess at the number of edges from the bytes left in a seekable stream
/// (lines such as "12345 67890\n" are about twelve bytes), 0 for a pipe.
/// Growing the big vectors only once keeps the allocator from consolidating
/// millions of freed small blocks at every step.
std::size_t expectedEdges(std::istream &in) {
  const std::istream::pos_type here = in.tellg();
  if (here == std::istream::pos_type(-1)) {
    in.clear();
    return 0;
  }
  in.seekg(0, std::ios::end);
  const std::istream::pos_type end = in.tellg();
  in.seekg(here);
  if (!in || end == std::istream::pos_type(-1) || end < here) {
    in.clear();
    in.seekg(here);
    return 0;
  }
  constexpr std::uint64_t BYTES_PER_LINE = 12;
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(end - here) / BYTES_PER_LINE, MAX_EDGES));
}

} // namespace

void EdgeListReader::read(GraphDocument &document) {
  LineSource lines(in_);
  NodeLookup nodes(document);
  const std::size_t expected = expectedEdges(in_);
  EdgeBatch batch(document, nodes, expected);
  std::string_view line;
  bool seenData = false;
  Separator separator = Separator::Whitespace;
  std::array<Field, FIELDS_USED> fields;
  std::optional<HeaderLayout> header;
  std::vector<Field> allFields;
  std::vector<HeaderColumn> columns;
  std::size_t edges = 0;
  Scratch scratch;
  while (lines.next(line)) {
    if (!scratch.empty()) scratch.clear();
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    const std::size_t lineNumber = lines.lineNumber();
    if (lineNumber == 1 && start < line.size()) refuseOtherFormat(line, lineNumber, start);
    if (start == line.size() || line[start] == '#' || line[start] == '%') continue;
    if (!seenData) {
      seenData = true;
      refuseOtherFormat(line, lineNumber, start);
      separator = separatorOf(line);
      splitAllFields(line, separator, scratch, allFields);
      header = headerOf(allFields);
      if (header) {
        for (const auto &[index, name] : header->attributes) columns.emplace_back(document, name, expected);
        continue;
      }
    }
    if (!header) {
      const std::size_t count = splitFields(line, separator, scratch, fields);
      if (count < 2)
        throw ReadFailure(lineNumber, fields[0].column, "expected two node identifiers on the line");
      batch.add(fields[0], fields[1], count >= 3 ? &fields[2] : nullptr, lineNumber);
      continue;
    }
    splitAllFields(line, separator, scratch, allFields);
    if (allFields.size() <= std::max(header->source, header->target))
      throw ReadFailure(lineNumber, allFields.empty() ? 1 : allFields.back().column,
                        "expected the source and target columns that the header names");
    batch.add(allFields[header->source], allFields[header->target], nullptr, lineNumber);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::size_t index = header->attributes[c].first;
      if (index < allFields.size() && !allFields[index].text.empty()) columns[c].add(edges, allFields[index].text);
    }
    ++edges;
  }
  if (lines.readFailed()) throw ReadFailure(lines.lineNumber(), 0, "the input could not be read");
  batch.flush();
  for (const HeaderColumn &column : columns)
    if (const std::optional<bool> directed = column.commonDirection()) document.directed = *directed;
}
