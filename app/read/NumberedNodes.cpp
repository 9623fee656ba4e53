#include "NumberedNodes.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

#include "ReadFailure.h"

namespace {

/// Bytes a node costs in a document: its handle and incidence list in the
/// graph, its identifier and its entry in the identifier index.
constexpr std::uint64_t BYTES_PER_NODE = 128;

/// Memory the process may use at most: the machine's, or less under a limit.
std::uint64_t memoryAtMost() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  std::uint64_t bytes = pages > 0 && pageSize > 0
                            ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                            : UINT64_MAX;
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      bytes = std::min<std::uint64_t>(bytes, limit.rlim_cur);
  }
  return bytes;
}

} // namespace

void makeNumberedNodes(GraphDocument &document, std::uint64_t count) {
  const std::string message = "not enough memory for " + std::to_string(count) + " nodes";
  if (count > memoryAtMost() / BYTES_PER_NODE) throw ReadFailure(0, 0, message);
  try {
    document.reserveNodes(count);
    char digits[24];
    // "1" .. "N" are distinct by construction: no lookup is needed.
    for (std::uint64_t id = 1; id <= count; ++id) {
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits, id);
      document.addNewNode(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
  } catch (const std::bad_alloc &) {
    throw ReadFailure(0, 0, message);
  } catch (const std::length_error &) {
    throw ReadFailure(0, 0, message);
  }
}
