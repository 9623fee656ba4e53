// One iteration of the octree minimiser on seeded sparse random graphs
// (5 edges per node, random start in [0, 1024) per axis): seconds per
// iteration, the process's peak memory, the growth of the iteration time from
// 100k to 1M nodes, and the exact minimiser beside it on small graphs. The
// label of an iteration benchmark is a hash of the bits of the layout it
// reached, so two builds can be checked to lay out exactly alike.
//
// The peak (VmHWM) is that of the whole process, so run one size per
// invocation to read it for that size:
//   octree_minimiser_bench --benchmark_filter='BM_OctTreeIteration/1000000/2/'
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

#include "LinLogLayout/LinLogLayout.h"
#include "RandomScene.h"

namespace {

using Clock = std::chrono::steady_clock;

/// A random scene that times single iterations of either minimiser.
struct TimedScene : RandomScene {
  using RandomScene::RandomScene;

  /// Seconds of one iteration of the chosen minimiser from the start layout.
  double iterationSeconds(bool octree) {
    layout = start;
    vlt::SimplePluginProgress progress;
    LinLogLayout engine(&graph, &progress);
    engine.initAlgo(&layout, nullptr, 1.0, 0.0, 0.05, 1, is3D, octree, nullptr);
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(engine.startAlgo());
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }

  /// FNV-1a over the bytes of every position, in hexadecimal.
  std::string layoutHash() const {
    std::uint64_t hash = 14695981039346656037u;
    for (vlt::node v : graph.nodes()) {
      const vlt::Coord &p = layout.getNodeValue(v);
      unsigned char bytes[3 * sizeof(float)];
      for (unsigned k = 0; k < 3; ++k) std::memcpy(bytes + k * sizeof(float), &p[k], sizeof(float));
      for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211u;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
  }
};

/// A field of /proc/self/status in MiB ("VmHWM": peak resident set).
double statusMiB(const std::string &field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kib = 0;
  while (status >> key) {
    if (key == field + ":") {
      status >> kib;
      break;
    }
    status.ignore(4096, '\n');
  }
  return kib / 1024;
}

// Args: node count, dimension.
void BM_OctTreeIteration(benchmark::State &state) {
  const double rssBefore = statusMiB("VmRSS");
  TimedScene s(static_cast<unsigned>(state.range(0)), state.range(1) == 3);
  double seconds = 0;
  for (auto _ : state) {
    const double elapsed = s.iterationSeconds(true);
    state.SetIterationTime(elapsed);
    seconds += elapsed;
  }
  state.counters["seconds_per_iteration"] = seconds / static_cast<double>(state.iterations());
  state.counters["peak_MiB"] = statusMiB("VmHWM");
  state.counters["rss_delta_MiB"] = statusMiB("VmRSS") - rssBefore;
  state.SetLabel("layout " + s.layoutHash());
}
BENCHMARK(BM_OctTreeIteration)
    ->Args({10000, 2})
    ->Args({100000, 2})
    ->Args({10000, 3})
    ->Args({100000, 3})
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_OctTreeIteration)
    ->Args({1000000, 2})
    ->Args({1000000, 3})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Iteration time at 1M nodes over that at 100k (ten times the nodes).
void BM_OctTreeGrowth(benchmark::State &state) {
  const bool is3D = state.range(0) == 3;
  double small = 0, large = 0;
  for (auto _ : state) {
    {
      TimedScene s(100000, is3D);
      small = s.iterationSeconds(true);
    }
    TimedScene s(1000000, is3D);
    large = s.iterationSeconds(true);
    state.SetIterationTime(small + large);
  }
  state.counters["seconds_100k"] = small;
  state.counters["seconds_1M"] = large;
  state.counters["growth"] = large / small;
}
BENCHMARK(BM_OctTreeGrowth)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Both minimisers, one iteration each on the same graph and start.
void BM_ExactVersusOctTree(benchmark::State &state) {
  TimedScene s(static_cast<unsigned>(state.range(0)), false);
  double exact = 0, octree = 0;
  for (auto _ : state) {
    const double e = s.iterationSeconds(false);
    const double o = s.iterationSeconds(true);
    state.SetIterationTime(e + o);
    exact += e;
    octree += o;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["exact_seconds"] = exact / n;
  state.counters["octree_seconds"] = octree / n;
  state.counters["octree_speedup"] = exact / octree;
}
BENCHMARK(BM_ExactVersusOctTree)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
