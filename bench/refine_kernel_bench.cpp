// The cost of one refinement iteration of LinLog Multilevel on its finest
// level, taken apart: the Barnes-Hut tree's build, its grouped walk over all
// points, and whole iterations of the refiner (tree, walk, arcs and the
// per-node updates). The scene is a planted partition (mean degree 10, 80 %
// of the edges inside 20 groups) laid out as the finest level finds it: each
// group a disc of its own. Arguments: nodes, threads. Counters give the time
// per node (per node and iteration for the refiner), so sizes compare.
//   refine_kernel_bench --benchmark_filter=Refine/1000000
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <map>
#include <memory>
#include <numbers>
#include <numeric>
#include <random>
#include <span>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <utility>
#include <vector>

#include <LinLogEnergy/BarnesHutTree.h>
#include <LinLogModel/EnergyFactors.h>
#include <LinLogModel/LinLogWeights.h>
#include <LinLogMultilevel/LevelGraph.h>
#include <LinLogMultilevel/LevelRefiner.h>

#include "BenchGraphs.h"

namespace {

constexpr unsigned groups = 20;

struct Scene {
  explicit Scene(unsigned n) {
    BenchGraph g;
    makePlantedPartition(g, n, 5 * n, groups, 0.8, 1);
    std::mt19937_64 rng(7);
    std::vector<unsigned> label(n);
    std::iota(label.begin(), label.end(), 0u);
    std::shuffle(label.begin(), label.end(), rng);
    vlt::Graph graph;
    graph.addNodes(n);
    std::vector<std::pair<vlt::node, vlt::node>> ends;
    for (unsigned e = 0; e < g.graph.edgeCount(); ++e)
      ends.emplace_back(vlt::node(label[g.graph.source(vlt::edge(e)).id]),
                        vlt::node(label[g.graph.target(vlt::edge(e)).id]));
    graph.addEdges(std::move(ends));
    const auto weights = linlog::LinLogWeights::compute(graph, nullptr);
    const auto factors = linlog::EnergyFactors::scale(graph, weights, 1, 0, 0.05);
    settings.repuFactor = factors.repuFactor;
    settings.gravFactor = factors.gravFactor;
    level = linlog::LevelGraph::fromGraph(graph, weights, nullptr);
    // Groups on a circle, each a disc of uniform density about a tenth of
    // the circle's radius.
    std::uniform_real_distribution<double> unit(0, 1);
    positions.resize(2 * std::size_t{n});
    for (unsigned u = 0; u < n; ++u) {
      const double angle = 2 * std::numbers::pi * g.group[u] / groups;
      const double r = 100 * std::sqrt(unit(rng)), phi = 2 * std::numbers::pi * unit(rng);
      positions[2 * label[u]] = 1000 * std::cos(angle) + r * std::cos(phi);
      positions[2 * label[u] + 1] = 1000 * std::sin(angle) + r * std::sin(phi);
    }
  }

  linlog::LevelGraph level;
  linlog::RefineSettings settings;
  std::vector<double> positions;
};

const Scene &sceneOf(unsigned n) {
  static std::map<unsigned, std::unique_ptr<Scene>> scenes;
  auto &scene = scenes[n];
  if (!scene) scene = std::make_unique<Scene>(n);
  return *scene;
}

void perNode(benchmark::State &state, double items) {
  state.counters["time_per_node"] = benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TreeBuild(benchmark::State &state) {
  const Scene &scene = sceneOf(unsigned(state.range(0)));
  tbb::task_arena arena(int(state.range(1)));
  linlog::BarnesHutTree tree;
  for (auto _ : state)
    arena.execute([&] { tree.build(scene.positions, scene.level.nodeWeight, 2); });
  perNode(state, scene.level.nodeCount());
}

// The repulsion on every point, in the refiner's chunks of 256 points.
void BM_TreeWalk(benchmark::State &state) {
  const Scene &scene = sceneOf(unsigned(state.range(0)));
  tbb::task_arena arena(int(state.range(1)));
  linlog::BarnesHutTree tree;
  arena.execute([&] { tree.build(scene.positions, scene.level.nodeWeight, 2); });
  const std::size_t n = tree.order().size(), chunk = 256;
  std::vector<double> out(3 * n);
  for (auto _ : state)
    arena.execute([&] {
      tbb::parallel_for(std::size_t{0}, (n + chunk - 1) / chunk, [&](std::size_t c) {
        const auto begin = static_cast<std::uint32_t>(c * chunk);
        const auto end = static_cast<std::uint32_t>(std::min(n, (c + 1) * chunk));
        tree.repulsion<2>(begin, end, 1.0, 0.0, &out[3 * std::size_t{begin}]);
      });
    });
  benchmark::DoNotOptimize(out.data());
  perNode(state, double(n));
}

// Whole iterations from the same start, the tolerance 0 so that none stops early.
void BM_Refine(benchmark::State &state) {
  const Scene &scene = sceneOf(unsigned(state.range(0)));
  tbb::task_arena arena(int(state.range(1)));
  linlog::RefineSettings settings = scene.settings;
  settings.maxIterations = 10;
  settings.tolerance = 0;
  unsigned iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<double> positions = scene.positions;
    linlog::LevelRefiner refiner(scene.level, settings);
    state.ResumeTiming();
    arena.execute(
        [&] { iterations = refiner.refine(positions, [](unsigned) { return true; }).iterations; });
  }
  perNode(state, double(scene.level.nodeCount()) * iterations);
  state.counters["iterations"] = iterations;
}

void sizesAndThreads(benchmark::internal::Benchmark *b) {
  for (int n : {100000, 1000000})
    for (int threads : {1, 15}) b->Args({n, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_TreeBuild)->Apply(sizesAndThreads);
BENCHMARK(BM_TreeWalk)->Apply(sizesAndThreads);
BENCHMARK(BM_Refine)->Apply(sizesAndThreads)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
