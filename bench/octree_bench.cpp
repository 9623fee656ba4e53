// Octree cost: building a tree over n nodes, moving its cells into walk
// order, and moving every node once (removal at its old position, insertion
// at the new one), as the layout engine does in each iteration. Counters give
// the time per node and the bytes of cells and child tables per node.
#include <LinLogLayout/OctTree.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>
#include <vector>
#include <velto/Graph.h>

namespace {

/// n nodes at random positions in a square (2D) or cube (3D) of side 2000,
/// weighted like degrees of a sparse graph: mostly 1 to 10, a few hubs.
struct Scene {
  Scene(unsigned n, unsigned dim) : weights(&graph), positions(n) {
    graph.addNodes(n);
    std::mt19937 random(n * 7 + dim);
    std::uniform_real_distribution<float> coordinate(-1000, 1000);
    std::geometric_distribution<int> extraDegree(0.3);
    for (unsigned i = 0; i < n; ++i) {
      weights.setNodeValue(vlt::node(i), 1 + std::min(extraDegree(random), 200));
      for (unsigned d = 0; d < dim; ++d) positions[i][d] = coordinate(random);
    }
    // The engine's box: the extent doubled about its centre; in 2D the
    // third axis keeps its inverted start interval.
    minPos = vlt::Coord(100000, 100000, 100000);
    maxPos = vlt::Coord(-100000, -100000, -100000);
    for (const vlt::Coord &p : positions)
      for (unsigned d = 0; d < dim; ++d) {
        minPos[d] = std::min(minPos[d], p[d]);
        maxPos[d] = std::max(maxPos[d], p[d]);
      }
    for (unsigned d = 0; d < dim; ++d) {
      const float half = (maxPos[d] - minPos[d]) * 0.5f;
      minPos[d] -= half;
      maxPos[d] += half;
    }
  }

  std::unique_ptr<OctTree> build() {
    auto root =
        std::make_unique<OctTree>(vlt::node(), vlt::Coord(0, 0, 0), minPos, maxPos, &weights, true);
    for (unsigned i = 0; i < positions.size(); ++i) root->addNode(vlt::node(i), positions[i], 0);
    return root;
  }

  vlt::Graph graph;
  vlt::DoubleProperty weights;
  std::vector<vlt::Coord> positions;
  vlt::Coord minPos, maxPos;
};

void setCounters(benchmark::State &state, unsigned n, std::size_t bytes) {
  state.counters["time_per_node"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_node"] = double(bytes) / n;
}

// One tree per iteration, built and released, as the engine rebuilds it.
void BM_BuildTree(benchmark::State &state) {
  const unsigned n = unsigned(state.range(0));
  Scene scene(n, unsigned(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto root = scene.build();
    bytes = OctTree::arenaBytesInUse();
    benchmark::DoNotOptimize(root.get());
  }
  setCounters(state, n, bytes);
}

// A tree built and then moved into walk order, as the engine does it in
// each iteration: the difference to BM_BuildTree is the cost of compact().
void BM_BuildAndCompactTree(benchmark::State &state) {
  const unsigned n = unsigned(state.range(0));
  Scene scene(n, unsigned(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto root = scene.build();
    root->compact();
    bytes = OctTree::arenaBytesInUse();
    benchmark::DoNotOptimize(root.get());
  }
  setCounters(state, n, bytes);
}

// Every node removed and inserted again a short step away, then moved back.
void BM_MoveEveryNode(benchmark::State &state) {
  const unsigned n = unsigned(state.range(0));
  const unsigned dim = unsigned(state.range(1));
  Scene scene(n, dim);
  auto root = scene.build();
  std::vector<vlt::Coord> moved = scene.positions;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> step(-5, 5);
  for (vlt::Coord &p : moved)
    for (unsigned d = 0; d < dim; ++d) p[d] += step(random);
  bool there = false;
  for (auto _ : state) {
    const std::vector<vlt::Coord> &from = there ? moved : scene.positions;
    const std::vector<vlt::Coord> &to = there ? scene.positions : moved;
    for (unsigned i = 0; i < n; ++i) {
      root->removeNode(vlt::node(i), from[i], 0);
      root->addNode(vlt::node(i), to[i], 0);
    }
    there = !there;
  }
  setCounters(state, n, OctTree::arenaBytesInUse());
}

void sizes(benchmark::internal::Benchmark *b) {
  for (unsigned dim : {2, 3})
    for (int n : {10000, 100000, 1000000}) b->Args({n, dim});
  b->ArgNames({"nodes", "dim"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BuildTree)->Apply(sizes);
BENCHMARK(BM_BuildAndCompactTree)->Apply(sizes);
BENCHMARK(BM_MoveEveryNode)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
