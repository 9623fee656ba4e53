// libFuzzer target for one input reader, chosen at build time by FUZZ_FORMAT:
// any byte string must give either a graph or one ReadError, never a crash,
// a hang or a leak, and within the memory and time limits below.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "AvailableMemory.h"
#include "FuzzLimits.h"
#include "GraphReader.h"

namespace {

// Inputs are at most a few kilobytes (scripts/fuzz.sh: -max_len=4096); no
// reader needs hundreds of megabytes or seconds for them.
constexpr FuzzLimits READER_LIMITS{512, 128, 5};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  const unsigned rssMegabytes = applyFuzzLimits(argc, argv, READER_LIMITS);
  // A valid file may name a million isolated nodes (a Matrix Market size
  // line, "*Vertices", a graph-tool count) that the reader then makes. The
  // readers size what they make by the memory available: a quarter of the
  // limit leaves room for the sanitizers' own (redzones, quarantine), so
  // that such a file is refused as "not enough memory" and stays in play.
  capAvailableMemory((std::uint64_t{rssMegabytes} << 20) / 4);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  constexpr InputFormat format = InputFormat::FUZZ_FORMAT;
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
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
