#pragma once
// How big a graph the host can hold: node and edge ids are 32 bits wide, and
// the id with all bits set means "no element".
#include <cstdint>
#include <string>

inline constexpr std::uint64_t MAX_NODES = 4294967294u;
inline constexpr std::uint64_t MAX_EDGES = 4294967294u;

/// The message for a graph that does not fit the host's ids.
inline std::string tooManyNodesMessage(std::uint64_t nodes) {
  return "graph too large: " + std::to_string(nodes) + " nodes exceed the 32-bit node ids (at most " +
         std::to_string(MAX_NODES) + ")";
}
inline std::string tooManyEdgesMessage(std::uint64_t edges) {
  return "graph too large: " + std::to_string(edges) + " edges exceed the 32-bit edge ids (at most " +
         std::to_string(MAX_EDGES) + ")";
}
