// Loading speed and peak memory of the readers: a generated edge list of one
// million nodes and five million weighted edges, and the largest GraphML
// network of the benchmarks' real networks (BenchData.h; a missing one ends
// the program with status 1). Peak memory is the process's VmHWM, so run one
// load per process to see its own:
//   reader_bench --benchmark_filter=EdgeList
//   reader_bench --benchmark_filter=GraphML
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchData.h"
#include "GraphReader.h"

namespace {

constexpr std::uint32_t NODES = 1000000;
constexpr std::uint32_t EDGES = 5000000;

/// splitmix64: the same numbers on every platform, unlike the standard distributions.
std::uint64_t nextRandom(std::uint64_t &state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

/// Writes the edge list once per machine; later runs reuse the file. Every
/// node is the source of one of the first NODES edges, so all of them occur.
std::string generatedEdgeList() {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "velto-reader-bench-1M-5M-v1.edges";
  if (std::filesystem::exists(path)) return path.string();
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary);
    out << "# generated: " << NODES << " nodes, " << EDGES << " edges\nsource target weight\n";
    std::uint64_t state = 42;
    std::string block;
    char line[64];
    for (std::uint32_t e = 0; e < EDGES; ++e) {
      const std::uint64_t r = nextRandom(state);
      const auto source = e < NODES ? e : static_cast<std::uint32_t>(r % NODES);
      const auto target = static_cast<std::uint32_t>((r >> 24) % NODES);
      const unsigned weight = static_cast<unsigned>(r >> 50) % 10000;
      const int length = std::snprintf(line, sizeof line, "%u %u %u.%03u\n", source, target,
                                       weight / 1000, weight % 1000);
      block.append(line, static_cast<std::size_t>(length));
      if (block.size() > (1u << 20)) {
        out << block;
        block.clear();
      }
    }
    out << block;
  }
  std::filesystem::rename(partial, path);
  return path.string();
}

double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

/// Whether a load failed: the program then exits with 1 (benchmarks that
/// end with an error do not change Google Benchmark's exit status).
bool &loadFailed() {
  static bool failed = false;
  return failed;
}

void load(benchmark::State &state, const std::string &path) {
  unsigned nodes = 0;
  unsigned edges = 0;
  if (path.empty()) {
    loadFailed() = true;
    state.SkipWithError("graph missing");
    return;
  }
  for (auto _ : state) {
    auto document = std::make_unique<GraphDocument>();
    ReadError error;
    if (!readGraphFile(path, std::nullopt, *document, error)) {
      loadFailed() = true;
      state.SkipWithError(error.toString().c_str());
      return;
    }
    nodes = document->graph.nodeCount();
    edges = document->graph.edgeCount();
    benchmark::DoNotOptimize(document->nodeIds.data());
    // Freeing a million incidence lists is no part of loading.
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
  state.counters["edges"] = edges;
  state.counters["peak_MB"] = peakMegabytes();
}

void EdgeList1M5M(benchmark::State &state) { load(state, generatedEdgeList()); }
BENCHMARK(EdgeList1M5M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void GraphMLAs22July06(benchmark::State &state) {
  load(state, benchDataFile("reader_bench", "as-22july06.graphml"));
}
BENCHMARK(GraphMLAs22July06)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return loadFailed() ? 1 : 0;
}
