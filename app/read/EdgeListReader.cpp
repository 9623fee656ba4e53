#include "EdgeListReader.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "GraphLimits.h"
#include "LineSource.h"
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

Separator separatorOf(std::string_view line) {
  if (line.find('\t') != std::string_view::npos) return Separator::Tab;
  if (line.find(',') != std::string_view::npos) return Separator::Comma;
  return Separator::Whitespace;
}

std::string_view unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

/// Splits `line` into at most FIELDS_USED fields; returns how many it found.
std::size_t splitFields(std::string_view line, Separator separator,
                        std::array<Field, FIELDS_USED> &fields) {
  std::size_t count = 0;
  std::size_t pos = 0;
  const std::size_t size = line.size();
  if (separator == Separator::Whitespace) {
    while (count < FIELDS_USED) {
      while (pos < size && isBlank(line[pos])) ++pos;
      if (pos == size) break;
      const std::size_t start = pos;
      while (pos < size && !isBlank(line[pos])) ++pos;
      fields[count++] = Field{unquoted(line.substr(start, pos - start)), start + 1};
    }
    return count;
  }
  const char mark = separator == Separator::Tab ? '\t' : ',';
  while (count < FIELDS_USED && pos <= size) {
    std::size_t stop = line.find(mark, pos);
    if (stop == std::string_view::npos) stop = size;
    std::size_t first = pos;
    std::size_t last = stop;
    while (first < last && isBlank(line[first])) ++first;
    while (last > first && isBlank(line[last - 1])) --last;
    fields[count++] = Field{unquoted(line.substr(first, last - first)), first + 1};
    pos = stop + 1;
  }
  // A trailing separator leaves an empty last field that is no value.
  if (count > 0 && fields[count - 1].text.empty() && count > 2) --count;
  return count;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

bool isHeader(const std::array<Field, FIELDS_USED> &fields, std::size_t count) {
  double number = 0;
  if (count >= 3 && !parseDouble(fields[2].text, number)) return true;
  if (count < 2) return false;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> names{
      {{"source", "target"}, {"from", "to"}, {"src", "dst"}, {"node1", "node2"}}};
  for (const auto &[first, second] : names)
    if (equalsIgnoringCase(fields[0].text, first) && equalsIgnoringCase(fields[1].text, second))
      return true;
  return false;
}

/// The node named by `field`, made if new.
vlt::node nodeNamed(GraphDocument &document, const Field &field, std::size_t line) {
  vlt::node n = document.findNode(field.text);
  if (n.isValid()) return n;
  if (field.text.empty()) throw ReadFailure(line, field.column, "empty node identifier");
  if (document.graph.nodeCount() >= MAX_NODES)
    throw ReadFailure(line, field.column, tooManyNodesMessage(MAX_NODES + 1));
  document.declareNode(field.text, n);
  return n;
}

} // namespace

void EdgeListReader::read(GraphDocument &document) {
  LineSource lines(in_);
  std::string_view line;
  bool seenData = false;
  Separator separator = Separator::Whitespace;
  AttributeColumn *weights = nullptr;
  std::array<Field, FIELDS_USED> fields;
  while (lines.next(line)) {
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    if (start == line.size() || line[start] == '#' || line[start] == '%') continue;
    const std::size_t lineNumber = lines.lineNumber();
    if (!seenData) separator = separatorOf(line);
    const std::size_t count = splitFields(line, separator, fields);
    if (!seenData) {
      seenData = true;
      if (isHeader(fields, count)) continue;
    }
    if (count < 2)
      throw ReadFailure(lineNumber, fields[0].column, "expected two node identifiers on the line");
    const vlt::node source = nodeNamed(document, fields[0], lineNumber);
    const vlt::node target = nodeNamed(document, fields[1], lineNumber);
    if (document.graph.edgeCount() >= MAX_EDGES)
      throw ReadFailure(lineNumber, fields[0].column, tooManyEdgesMessage(MAX_EDGES + 1));
    const vlt::edge e = document.graph.addEdge(source, target);
    if (count < 3) continue;
    double weight = 0;
    if (!parseDouble(fields[2].text, weight))
      throw ReadFailure(lineNumber, fields[2].column,
                        "bad number '" + std::string(fields[2].text) + "' for the edge weight");
    if (!weights) weights = &document.edgeColumn("weight", AttributeColumn::Kind::Number);
    weights->setNumber(e.id, weight);
  }
  if (lines.readFailed()) throw ReadFailure(lines.lineNumber(), 0, "the input could not be read");
}
