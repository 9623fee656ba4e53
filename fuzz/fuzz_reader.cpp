// libFuzzer target for one input reader, chosen at build time by FUZZ_FORMAT:
// any byte string must give either a graph or one ReadError, never a crash,
// a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "GraphReader.h"

namespace {

/// True if some run of digits in `text` is a number in (2^20, 2^33). A Matrix
/// Market size line or a Pajek "*Vertices" line may name that many isolated
/// nodes, which the reader must then make; the fuzzer's memory limit would
/// count such a valid file as a
/// fault. Larger counts are refused without allocating and stay in play; the
/// reader's refusals in between are covered by the normal tests.
bool namesManyNodes(std::string_view text) {
  constexpr std::uint64_t LOW = std::uint64_t{1} << 20;
  constexpr std::uint64_t HIGH = std::uint64_t{1} << 33;
  std::uint64_t value = 0;
  bool inNumber = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (value < HIGH) value = value * 10 + static_cast<std::uint64_t>(c - '0');
      inNumber = true;
      continue;
    }
    if (inNumber && value > LOW && value < HIGH) return true;
    value = 0;
    inNumber = false;
  }
  return inNumber && value > LOW && value < HIGH;
}

bool needsTooMuchMemory(InputFormat format, std::string_view text) {
  // Compressed input hides its counts from this check.
  const bool counted = format == InputFormat::MatrixMarket || format == InputFormat::Pajek;
  return counted && (namesManyNodes(text) || text.starts_with("\x1f\x8b"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  constexpr InputFormat format = InputFormat::FUZZ_FORMAT;
  const std::string text(reinterpret_cast<const char *>(data), size);
  if (needsTooMuchMemory(format, text)) return -1;
  std::istringstream in(text);
  GraphDocument document;
  ReadError error;
  if (!readGraph(in, format, "fuzz", document, error)) {
    if (error.message.empty()) __builtin_trap(); // a failed read must say why
    return 0;
  }
  // Every node has its file identifier.
  if (document.nodeIds.size() != document.graph.nodeCount()) __builtin_trap();
  return 0;
}
