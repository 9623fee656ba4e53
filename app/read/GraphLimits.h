#pragma once
// How big a graph the host can hold: node and edge ids are 32 bits wide, and
// the id with all bits set means "no element".
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::uint64_t MAX_NODES = 4294967294u;
inline constexpr std::uint64_t MAX_EDGES = 4294967294u;

/// The message for a graph that does not fit the host's ids.
inline std::string tooManyNodesMessage(std::uint64_t nodes) {
  return "graph too large: " + std::to_string(nodes) +
         " nodes exceed the 32-bit node ids (at most " + std::to_string(MAX_NODES) + ")";
}
inline std::string tooManyEdgesMessage(std::uint64_t edges) {
  return "graph too large: " + std::to_string(edges) +
         " edges exceed the 32-bit edge ids (at most " + std::to_string(MAX_EDGES) + ")";
}

/// Compressed input may expand to this many bytes whatever its size...
inline constexpr std::uint64_t MIN_DECOMPRESSED_LIMIT = std::uint64_t(64) << 20;
/// ... and beyond that to at most this many times the compressed bytes read.
/// Real graph files shrink 3 to 12 times under gzip; deflate's limit is about
/// 1032, so a small file that would expand to gigabytes is refused early
/// instead of filling the memory of a reader that holds the whole text.
inline constexpr std::uint64_t MAX_DECOMPRESSION_RATIO = 100;

/// The longest line a line-oriented reader takes. Real lines are far
/// shorter (an adjacency list of a million neighbours is about 8 MB); a
/// longer one is binary data or an input without newlines, which would
/// otherwise be buffered without end.
inline constexpr std::size_t MAX_LINE_BYTES = std::size_t(64) << 20;

/// The longest token (a run of bytes without white space or the punctuation
/// of XML, JSON, GML and DOT) that a reader of whole texts takes: such a run
/// is binary data or endless text, which would otherwise be read until the
/// memory is half full.
inline constexpr std::size_t MAX_TOKEN_BYTES = MAX_LINE_BYTES;
