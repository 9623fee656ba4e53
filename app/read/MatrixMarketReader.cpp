/*
 * Turns a coordinate file into graph nodes and edges in one forward pass over its lines. The
 * header fixes whether entries carry a value and whether the graph is directed, and the size line
 * then gives the bounds that every later entry is checked against. Entries collect in 0-based
 * form, with their values in a parallel vector, and the document gets its nodes, edges and weights
 * after the last line has passed. Problems found in the text throw ReadFailure with a line number.
 */
#include "MatrixMarketReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AsciiCase.h"
#include "GraphLimits.h"
#include "LineSource.h"
#include "NumberText.h"
#include "NumberedNodes.h"
#include "ReadFailure.h"

namespace {

// The text is a view into the current line, so a word must be used before the next call of
// LineSource::next.
struct Word {
  std::string_view text;
  std::size_t column = 0; // 1-based
};

/// Splits `line` at spaces and tabs into at most `words.size()` words.
template <std::size_t N> std::size_t splitWords(std::string_view line, std::array<Word, N> &words) {
  // Stops at N words and ignores the rest of the line, so callers pass an array one larger than
  // the most words they accept: a surplus word then shows in the count. "3  1" gives words at
  // columns 1 and 4.
  std::size_t count = 0;
  std::size_t pos = 0;
  while (count < N) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos == line.size()) break;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    words[count++] = Word{line.substr(start, pos - start), start + 1};
  }
  return count;
}

// True for blank lines and for comments, even indented ones. It serves both the search for the
// size line and the entries, so comments may also stand between entries.
bool isSkipped(std::string_view line) {
  std::size_t pos = 0;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  return pos == line.size() || line[pos] == '%';
}

enum class Field { Real, Integer, Pattern };

// Holds no views, so it outlives the line it was parsed from.
struct Header {
  Field field = Field::Real;
  bool general = true;
};

Header parseHeader(LineSource &lines) {
  std::string_view line;
  const char *missing = "not a Matrix Market file: the first line must be "
                        "'%%MatrixMarket matrix coordinate <field> <symmetry>'";
  if (!lines.next(line)) throw ReadFailure(1, 1, missing);
  // Room for a sixth word, so that a header with trailing text fails the test for exactly five.
  std::array<Word, 6> words;
  const std::size_t count = splitWords(line, words);
  if (count < 1 || lowered(words[0].text) != "%%matrixmarket") throw ReadFailure(1, 1, missing);
  if (count != 5) throw ReadFailure(1, 1, missing);
  if (lowered(words[1].text) != "matrix")
    throw ReadFailure(1, words[1].column,
                      "only 'matrix' objects can be read, not '" + std::string(words[1].text) +
                          "'");
  if (lowered(words[2].text) != "coordinate")
    throw ReadFailure(1, words[2].column,
                      "only 'coordinate' matrices can be read, not '" + std::string(words[2].text) +
                          "'");
  Header header;
  const std::string field = lowered(words[3].text);
  if (field == "real" || field == "double")
    header.field = Field::Real;
  else if (field == "integer")
    header.field = Field::Integer;
  else if (field == "pattern")
    header.field = Field::Pattern;
  else
    throw ReadFailure(1, words[3].column,
                      "unsupported field '" + std::string(words[3].text) +
                          "' (real, integer or pattern)");
  // Both symmetric kinds only clear `general`: no mirrored entry is made and no sign is changed.
  const std::string symmetry = lowered(words[4].text);
  if (symmetry == "general")
    header.general = true;
  else if (symmetry == "symmetric" || symmetry == "skew-symmetric")
    header.general = false;
  else
    throw ReadFailure(1, words[4].column,
                      "unsupported symmetry '" + std::string(words[4].text) +
                          "' (general, symmetric or skew-symmetric)");
  return header;
}

// Signs, fractions and trailing characters are refused, so "2.0" is no valid row; the error points
// at the word's own column.
std::uint64_t countIn(const Word &word, std::size_t line, const char *what) {
  std::uint64_t value = 0;
  if (!parseUnsigned(word.text, value))
    throw ReadFailure(line, word.column,
                      "bad number '" + std::string(word.text) + "' for the " + what);
  return value;
}

struct Entry {
  std::uint32_t row;
  std::uint32_t column;
};

} // namespace

void MatrixMarketReader::read(GraphDocument &document) {
  LineSource lines(in_);
  const Header header = parseHeader(lines);
  document.directed = header.general;

  std::string_view line;
  bool sized = false;
  while (!sized && lines.next(line)) sized = !isSkipped(line);
  if (!sized)
    throw ReadFailure(lines.lineNumber(), 0,
                      "unexpected end of file: expected the size line 'rows columns entries'");
  const std::size_t sizeLine = lines.lineNumber();
  std::array<Word, 4> words;
  if (splitWords(line, words) != 3)
    throw ReadFailure(sizeLine, 1, "expected the size line 'rows columns entries'");
  const std::uint64_t rows = countIn(words[0], sizeLine, "number of rows");
  const std::uint64_t columns = countIn(words[1], sizeLine, "number of columns");
  const std::uint64_t entryCount = countIn(words[2], sizeLine, "number of entries");
  // Row i and column i are the same node, so a 3 by 5 matrix needs 5 nodes.
  const std::uint64_t nodeCount = std::max(rows, columns);
  if (nodeCount > MAX_NODES)
    throw ReadFailure(sizeLine, words[0].column, tooManyNodesMessage(nodeCount));
  if (entryCount > MAX_EDGES)
    throw ReadFailure(sizeLine, words[2].column, tooManyEdgesMessage(entryCount));

  // Entries first: the header's counts are only claims until the lines are there.
  const bool valued = header.field != Field::Pattern;
  std::vector<Entry> entries;
  std::vector<double> values;
  // The reservation is capped at 2^20 entries, whatever the size line claims; beyond that the
  // vector grows with the entries actually read.
  entries.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(entryCount, 1u << 20)));
  const std::size_t wordsPerEntry = valued ? 3 : 2;
  while (lines.next(line)) {
    if (isSkipped(line)) continue;
    const std::size_t lineNumber = lines.lineNumber();
    // Tested before the line is split, so a surplus line is reported as such even when it is
    // malformed. With a count of 0 the first entry line already fails.
    if (entries.size() == entryCount)
      throw ReadFailure(lineNumber, 1,
                        "more entries than the " + std::to_string(entryCount) +
                            " the size line gives");
    const std::size_t count = splitWords(line, words);
    if (count != wordsPerEntry)
      throw ReadFailure(lineNumber, 1,
                        valued ? "expected an entry 'row column value'"
                               : "expected an entry 'row column'");
    const std::uint64_t row = countIn(words[0], lineNumber, "row");
    const std::uint64_t column = countIn(words[1], lineNumber, "column");
    if (row < 1 || row > rows)
      throw ReadFailure(lineNumber, words[0].column,
                        "row " + std::to_string(row) + " out of range 1.." + std::to_string(rows));
    if (column < 1 || column > columns)
      throw ReadFailure(lineNumber, words[1].column,
                        "column " + std::to_string(column) + " out of range 1.." +
                            std::to_string(columns));
    // The range checks above rule out 0, so the subtraction cannot wrap: "3 1" is stored as {2,
    // 0}.
    entries.push_back(
        Entry{static_cast<std::uint32_t>(row - 1), static_cast<std::uint32_t>(column - 1)});
    if (!valued) continue;
    double value = 0;
    if (!parseDouble(words[2].text, value))
      throw ReadFailure(lineNumber, words[2].column,
                        "bad number '" + std::string(words[2].text) + "'");
    values.push_back(value);
  }
  // Must come before the count check, since a failed stream also ends the loop early and would
  // pass for a file with missing entries.
  if (lines.readFailed()) throw ReadFailure(lines.lineNumber(), 0, "the input could not be read");
  if (entries.size() < entryCount)
    throw ReadFailure(lines.lineNumber(), 0,
                      "unexpected end of file: " + std::to_string(entries.size()) + " of " +
                          std::to_string(entryCount) + " entries");

  // The 0-based indices serve directly as node ids below, which requires that the document had no
  // nodes before.
  makeNumberedNodes(document, nodeCount);
  document.graph.reserve(0, static_cast<unsigned>(entries.size()));
  // Edges are added in file order, so that entry e becomes edge e; the weights rely on this.
  for (const Entry &entry : entries)
    document.graph.addEdge(vlt::node(entry.row), vlt::node(entry.column));
  // A pattern file, or one with no entries, gets no "weight" column at all.
  if (!valued || entries.empty()) return;
  AttributeColumn &weights = document.edgeColumn("weight", AttributeColumn::Kind::Number);
  // From the last edge down, so that the column is sized once.
  for (std::size_t e = entries.size(); e-- > 0;) weights.setNumber(e, values[e]);
}
