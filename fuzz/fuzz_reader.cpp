// libFuzzer target for one input reader, chosen at build time by FUZZ_FORMAT:
// any byte string must give either a graph or one ReadError, never a crash,
// a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "GraphReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  GraphDocument document;
  ReadError error;
  if (!readGraph(in, InputFormat::FUZZ_FORMAT, "fuzz", document, error) && error.message.empty())
    __builtin_trap(); // a failed read must say why
  if (document.nodeIds.size() != document.graph.nodeCount()) __builtin_trap();
  return 0;
}
