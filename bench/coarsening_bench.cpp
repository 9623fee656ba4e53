// The cost of LinLog Multilevel's hierarchy, taken apart: one coarsening
// step of the finest level (GraphCoarsener::coarsen), and the whole
// hierarchy as the layout's "coarsening" phase builds it (the finest level
// from the host graph, then every level down to the coarsest, each
// coarsened from the whole level above, thinned by ArcSampler where dense).
// Arguments: the graph, then threads. Graphs: 0 a planted partition (1M
// nodes, 5M edges, 100 groups, 80 % inside, ids shuffled), 1 a power law
// by preferential attachment (1M nodes, 5 links each, ids shuffled: hubs
// among the low ids would make it easier than real networks), 2 the edge
// list named on the command line after the benchmark's own flags.
//   coarsening_bench --benchmark_filter=Hierarchy /tmp/planted_1000000.edges
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <tbb/global_control.h>
#include <utility>
#include <vector>

#include <LinLogModel/LinLogWeights.h>
#include <LinLogMultilevel/ArcSampler.h>
#include <LinLogMultilevel/GraphCoarsener.h>
#include <LinLogMultilevel/LevelGraph.h>

#include "BenchGraphs.h"
#include "GraphReader.h"

namespace {

// As the layout builds its levels (MultilevelLayout::buildHierarchy).
constexpr unsigned coarsestNodes = 32;
constexpr double leastShrink = 0.05;
constexpr double coarseArcsPerNode = 128;

constexpr unsigned generatedNodes = 1000000;
enum Family { planted, powerLaw, file, familyCount };

struct Input {
  std::unique_ptr<GraphDocument> document;
  std::unique_ptr<vlt::Graph> generated;
  const vlt::Graph *graph = nullptr;
  std::unique_ptr<linlog::LinLogWeights> weights;
};

std::string &graphPath() {
  static std::string path;
  return path;
}

void readInput(Input &in) {
  in.document = std::make_unique<GraphDocument>();
  ReadError error;
  if (!readGraphFile(graphPath(), std::nullopt, *in.document, error)) {
    std::fprintf(stderr, "%s\n", error.toString().c_str());
    std::exit(1);
  }
  in.graph = &in.document->graph;
}

// The generated graph with its ids shuffled, as a file's ids rarely follow
// the generator's order.
void generateInput(Input &in, Family family) {
  BenchGraph g;
  if (family == planted)
    makePlantedPartition(g, generatedNodes, 5 * generatedNodes, 100, 0.8, 1);
  else
    makePowerLaw(g, generatedNodes, 5, 1);
  std::vector<unsigned> label(generatedNodes);
  std::iota(label.begin(), label.end(), 0u);
  std::shuffle(label.begin(), label.end(), std::mt19937_64(7));
  in.generated = std::make_unique<vlt::Graph>();
  in.generated->addNodes(generatedNodes);
  std::vector<std::pair<vlt::node, vlt::node>> ends;
  ends.reserve(g.graph.edgeCount());
  for (unsigned e = 0; e < g.graph.edgeCount(); ++e)
    ends.emplace_back(vlt::node(label[g.graph.source(vlt::edge(e)).id]),
                      vlt::node(label[g.graph.target(vlt::edge(e)).id]));
  in.generated->addEdges(std::move(ends));
  in.graph = in.generated.get();
}

// The graph of the benchmark's first argument, made once.
const Input *input(benchmark::State &state) {
  static std::array<Input, familyCount> inputs;
  const auto family = static_cast<Family>(state.range(0));
  Input &in = inputs[family];
  if (in.graph == nullptr) {
    if (family != file)
      generateInput(in, family);
    else if (!graphPath().empty())
      readInput(in);
    else
      return nullptr;
    in.weights =
        std::make_unique<linlog::LinLogWeights>(linlog::LinLogWeights::compute(*in.graph, nullptr));
  }
  return &in;
}

tbb::global_control threads(benchmark::State &state) {
  return tbb::global_control(tbb::global_control::max_allowed_parallelism,
                             static_cast<std::size_t>(state.range(1)));
}

void CoarsenFinest(benchmark::State &state) {
  const Input *in = input(state);
  if (in == nullptr) {
    state.SkipWithError("no edge list named");
    return;
  }
  const auto limit = threads(state);
  const linlog::LevelGraph finest =
      linlog::LevelGraph::fromGraph(*in->graph, *in->weights, nullptr);
  for (auto _ : state) {
    linlog::Coarsening step = linlog::GraphCoarsener::coarsen(finest);
    benchmark::DoNotOptimize(step.coarse.neighbour.data());
  }
}

void Hierarchy(benchmark::State &state) {
  const Input *in = input(state);
  if (in == nullptr) {
    state.SkipWithError("no edge list named");
    return;
  }
  const auto limit = threads(state);
  std::size_t levels = 0;
  for (auto _ : state) {
    std::vector<linlog::LevelGraph> built;
    built.push_back(linlog::LevelGraph::fromGraph(*in->graph, *in->weights, nullptr));
    linlog::LevelGraph whole;
    while (built.back().nodeCount() > coarsestNodes) {
      linlog::Coarsening step =
          linlog::GraphCoarsener::coarsen(whole.nodeCount() > 0 ? whole : built.back());
      if (step.coarse.nodeCount() > (1 - leastShrink) * built.back().nodeCount()) break;
      whole = linlog::LevelGraph{};
      if (linlog::ArcSampler::threshold(step.coarse, coarseArcsPerNode * step.coarse.nodeCount()) >
          0) {
        whole = step.coarse;
        linlog::ArcSampler::thin(step.coarse, built.size(), coarseArcsPerNode);
      }
      built.push_back(std::move(step.coarse));
    }
    levels = built.size();
  }
  state.counters["levels"] = static_cast<double>(levels);
}

void graphsAndThreads(benchmark::internal::Benchmark *b) {
  b->ArgNames({"graph", "threads"});
  for (int family = planted; family < familyCount; ++family)
    for (int threads : {1, 15}) b->Args({family, threads});
}

BENCHMARK(CoarsenFinest)->Apply(graphsAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Hierarchy)->Apply(graphsAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) graphPath() = argv[1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
