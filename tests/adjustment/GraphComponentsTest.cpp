// The components that packing moves as wholes, joined on all threads: over
// graphs of many small components, one giant one, and long paths whose
// edges come in any order, they are those a search from each node finds,
// numbered by smallest member, on any thread count.
#include <gtest/gtest.h>

#include <ComponentPacking/GraphComponents.h>
#include <algorithm>
#include <functional>
#include <random>
#include <tbb/task_arena.h>
#include <vector>
#include <velto/Graph.h>

namespace {

struct EdgeFamily {
  const char *name;
  unsigned nodes;
  /// The edges, from a generator seeded per family.
  std::function<std::vector<std::pair<unsigned, unsigned>>(unsigned, std::mt19937 &)> edges;
};

std::vector<std::pair<unsigned, unsigned>> randomEdges(unsigned n, unsigned m, std::mt19937 &rng) {
  std::uniform_int_distribution<unsigned> node(0, n - 1);
  std::vector<std::pair<unsigned, unsigned>> edges(m);
  for (auto &[a, b] : edges) a = node(rng), b = node(rng);
  return edges;
}

const EdgeFamily families[] = {
    // Below the giant component's threshold: thousands of small ones.
    {"SparseRandom", 200000,
     [](unsigned n, std::mt19937 &rng) { return randomEdges(n, n / 3, rng); }},
    {"GiantAndIsolated", 200000,
     [](unsigned n, std::mt19937 &rng) { return randomEdges(n, 3 * n, rng); }},
    // Paths of 1000 nodes, their edges shuffled, with self-loops.
    {"ShuffledPaths", 150000,
     [](unsigned n, std::mt19937 &rng) {
       std::vector<std::pair<unsigned, unsigned>> edges;
       for (unsigned v = 0; v + 1 < n; ++v) edges.emplace_back(v % 1000 == 999 ? v : v + 1, v);
       std::shuffle(edges.begin(), edges.end(), rng);
       return edges;
     }},
    {"NoEdges", 1000,
     [](unsigned, std::mt19937 &) { return std::vector<std::pair<unsigned, unsigned>>{}; }},
};

// The components by search from each node in id order.
std::vector<std::vector<unsigned>>
searchedComponents(unsigned n, const std::vector<std::pair<unsigned, unsigned>> &edges) {
  std::vector<std::vector<unsigned>> neighbours(n);
  for (const auto &[a, b] : edges) neighbours[a].push_back(b), neighbours[b].push_back(a);
  std::vector<std::uint8_t> seen(n, 0);
  std::vector<std::vector<unsigned>> components;
  for (unsigned start = 0; start < n; ++start) {
    if (seen[start]) continue;
    std::vector<unsigned> members{start}, stack{start};
    seen[start] = 1;
    while (!stack.empty()) {
      const unsigned v = stack.back();
      stack.pop_back();
      for (unsigned w : neighbours[v])
        if (!seen[w]) seen[w] = 1, members.push_back(w), stack.push_back(w);
    }
    std::sort(members.begin(), members.end());
    components.push_back(std::move(members));
  }
  return components;
}

class GraphComponentsOf : public testing::TestWithParam<EdgeFamily> {};

TEST_P(GraphComponentsOf, AreTheSearchedComponentsOnAnyThreadCount) {
  const EdgeFamily &family = GetParam();
  std::mt19937 rng(5);
  const auto edges = family.edges(family.nodes, rng);
  vlt::Graph graph;
  graph.addNodes(family.nodes);
  for (const auto &[a, b] : edges) graph.addEdge(vlt::node(a), vlt::node(b));
  const auto expected = searchedComponents(family.nodes, edges);
  for (int threads : {1, 3, tbb::task_arena::automatic}) {
    tbb::task_arena arena(threads);
    const auto components = arena.execute([&] { return packing::GraphComponents(graph); });
    ASSERT_EQ(components.count(), expected.size()) << threads << " threads";
    for (unsigned c = 0; c < components.count(); ++c) {
      const auto members = components.members(c);
      ASSERT_TRUE(
          std::equal(members.begin(), members.end(), expected[c].begin(), expected[c].end()))
          << "component " << c << ", " << threads << " threads";
      for (unsigned v : members) ASSERT_EQ(components.componentOf(v), c);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Graphs, GraphComponentsOf, testing::ValuesIn(families),
                         [](const testing::TestParamInfo<EdgeFamily> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
