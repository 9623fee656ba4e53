#include "NumberedNodes.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "AvailableMemory.h"
#include "ReadFailure.h"

namespace {

/// Bytes a node costs a whole run, measured: its slot and incidence list in
/// the graph, its identifier, its position and the layout's own state (peak
/// RSS of velto-layout on 10 million isolated nodes: 128 bytes a node with
/// the random layout, 146 with LinLog Multilevel). Edges come on top, so
/// this is the least that the nodes will take.
constexpr std::uint64_t BYTES_PER_NODE = 150;

} // namespace

void makeNumberedNodes(GraphDocument &document, std::uint64_t count, std::uint64_t first) {
  const std::string message = "not enough memory for " + std::to_string(count) + " nodes";
  const std::uint64_t available = availableMemoryBytes();
  if (count > available / BYTES_PER_NODE)
    throw ReadFailure(0, 0,
                      message + " (they need about " +
                          std::to_string(count * BYTES_PER_NODE >> 20) + " MB, " +
                          std::to_string(available >> 20) + " MB are available)");
  try {
    document.reserveNodes(count);
    char digits[24];
    // The numbers are distinct by construction: no lookup is needed.
    for (std::uint64_t id = first; id < first + count; ++id) {
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits, id);
      document.addNewNode(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
  } catch (const std::bad_alloc &) {
    throw ReadFailure(0, 0, message);
  } catch (const std::length_error &) {
    throw ReadFailure(0, 0, message);
  }
}
