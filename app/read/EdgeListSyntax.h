#pragma once
// The syntax of edge-list lines: separators, quoted fields, headers, and the
// first lines of other formats that must not be read as edges.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class Separator { Whitespace, Tab, Comma };

/// One field of a line and the 1-based column where it starts.
struct Field {
  std::string_view text;
  std::size_t column = 0;
};

/// Texts of quoted fields that held a doubled quote; the fields' views point
/// here, so it lives as long as they are used.
using Scratch = std::deque<std::string>;

/// How many fields a line without header is split into: u, v, weight.
inline constexpr std::size_t FIELDS_USED = 3;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool equalsIgnoringCase(std::string_view a, std::string_view lowerCase);

/// The separator of a file by its first line: a tab, else a comma, else
/// runs of blanks. A quoted field may hold either, so they count only
/// outside quotes.
Separator separatorOf(std::string_view line);
/// Splits `line` into at most FIELDS_USED fields; returns how many it found.
std::size_t splitFields(std::string_view line, Separator separator, Scratch &scratch,
                        std::array<Field, FIELDS_USED> &fields);
/// Splits the whole of `line` into `fields` (reused, so no allocation per line).
void splitAllFields(std::string_view line, Separator separator, Scratch &scratch,
                    std::vector<Field> &fields);

/// The columns a header names: which are the ends, and the names of the others.
struct HeaderLayout {
  std::size_t source = 0;
  std::size_t target = 1;
  std::vector<std::pair<std::size_t, std::string>> attributes; // field index, column name
};

/// The layout if the first data line is a header: it names a source and a
/// target column (source/target, from/to, src/dst, node1/node2, any case), or
/// its third field is no number, which no edge line has.
std::optional<HeaderLayout> headerOf(const std::vector<Field> &fields);

/// Throws ReadFailure if `line` (whose first non-blank byte is at `start`)
/// plainly starts another format, which read as an edge list would give a
/// wrong graph without a word.
void refuseOtherFormat(std::string_view line, std::size_t lineNumber, std::size_t start);
