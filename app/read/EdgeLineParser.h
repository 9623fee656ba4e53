#pragma once
// The edge lines of a stretch of text, parsed on their own, so that the
// stretches of a large file are parsed in parallel and added in file order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "EdgeListSyntax.h"
#include "GraphReader.h"

/// How the first data line of a file says that the other lines read.
struct EdgeListLayout {
  Separator separator = Separator::Whitespace;
  std::optional<HeaderLayout> header;
};

/// The edges of a stretch of lines, with their ends as the file writes them.
struct ParsedEdges {
  /// A plain decimal identifier by its value, any other by its text.
  struct End {
    static constexpr std::uint32_t INTEGER = UINT32_MAX;
    std::uint32_t value;
    std::uint32_t text; ///< index into `texts`, or INTEGER
  };
  struct Edge {
    End ends[2];
    std::size_t line;
    double weight;
    bool weighted;
  };
  std::vector<Edge> edges;
  /// Whether an edge has a weight.
  bool weighted = false;
  std::vector<std::string_view> texts;
  /// With a header, the fields of its attribute columns, that many per edge
  /// (empty where a line has none).
  std::vector<std::string_view> attributes;
  /// Each of `attributes` as a number, where it reads as one (on the
  /// parsing threads, so that adding the edges need not read them again).
  std::vector<std::optional<double>> attributeNumbers;
  Scratch scratch;
  /// The first line that could not be read ends the stretch.
  std::optional<ReadError> error;
  /// Lines parsed (all of the stretch's when there is no error).
  std::size_t lines = 0;

  /// Empties it for the next stretch, keeping its memory.
  void clear();
};

/// Parses edge lines (not the first data line, which made the layout) into
/// ParsedEdges. Lines must hold no NUL, be no longer than a line may be, and
/// be UTF-8; fields no longer than MAX_FIELD_BYTES. Stateless, so that one
/// parser serves every thread.
class EdgeLineParser {
public:
  static constexpr std::size_t MAX_FIELD_BYTES = std::size_t(1) << 16;

  explicit EdgeLineParser(const EdgeListLayout &layout) : layout_(layout) {}

  /// Parses the lines of `text`, whose first line is line `firstLine` of the
  /// file; stops at the first bad line and records its error.
  void parse(std::string_view text, std::size_t firstLine, ParsedEdges &out) const;
  /// `raw` without its "\r" and checked as every line is (throws ReadFailure).
  static std::string_view checkedLine(std::string_view raw, std::size_t lineNumber);
  /// Throws ReadFailure if `field` is longer than MAX_FIELD_BYTES.
  static void checkFieldLength(const Field &field, std::size_t lineNumber);

private:
  void parseLine(std::string_view line, std::size_t lineNumber, ParsedEdges &out,
                 std::vector<Field> &fields) const;
  ParsedEdges::End endOf(const Field &field, std::size_t lineNumber, ParsedEdges &out) const;

  const EdgeListLayout &layout_;
};
