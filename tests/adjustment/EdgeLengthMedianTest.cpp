// The median edge length that sizes default discs and the packing's gap:
// over drawings whose lengths crowd into one value, spread over many orders
// of magnitude or include edges of no or no finite length, it is exactly
// the middle of the sorted lengths, on any thread count.
#include <gtest/gtest.h>

#include <OverlapRemoval/DiscLayout.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <tbb/task_arena.h>
#include <vector>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

namespace {

struct Drawing {
  const char *name;
  unsigned edges;
  /// The offset of edge k's target from its source, from a generator seeded per drawing.
  std::function<std::pair<float, float>(unsigned, std::mt19937 &)> offset;
};

const Drawing drawings[] = {
    {"UniformOffsets", 200001,
     [](unsigned, std::mt19937 &rng) {
       std::uniform_real_distribution<float> u(-100, 100);
       return std::pair{u(rng), u(rng)};
     }},
    // Every length one of three values: the median's bucket holds them all.
    {"FewValues", 150000,
     [](unsigned k, std::mt19937 &) {
       return std::pair{float(k % 3 + 1), 0.0f};
     }},
    {"ManyMagnitudes", 120000,
     [](unsigned, std::mt19937 &rng) {
       std::uniform_real_distribution<float> exponent(-30, 30);
       return std::pair{std::exp2(exponent(rng)), std::exp2(exponent(rng))};
     }},
    // Edges of no length and of infinite length take no part.
    {"ZeroAndInfiniteLengths", 100000,
     [](unsigned k, std::mt19937 &rng) {
       std::uniform_real_distribution<float> u(0, 10);
       if (k % 4 == 0) return std::pair{0.0f, 0.0f};
       if (k % 7 == 0) return std::pair{std::numeric_limits<float>::infinity(), 0.0f};
       return std::pair{u(rng), u(rng)};
     }},
    {"OnlyZeroLengths", 5000,
     [](unsigned, std::mt19937 &) {
       return std::pair{0.0f, 0.0f};
     }},
    {"NoEdges", 0,
     [](unsigned, std::mt19937 &) {
       return std::pair{0.0f, 0.0f};
     }},
};

class EdgeLengthMedian : public testing::TestWithParam<Drawing> {};

TEST_P(EdgeLengthMedian, IsTheMiddleOfTheSortedLengthsOnAnyThreadCount) {
  const Drawing &drawing = GetParam();
  std::mt19937 rng(11);
  vlt::Graph graph;
  vlt::LayoutProperty layout(&graph, "layout");
  graph.addNodes(2 * drawing.edges);
  std::vector<double> lengths;
  for (unsigned k = 0; k < drawing.edges; ++k) {
    const vlt::node source(2 * k), target(2 * k + 1);
    graph.addEdge(source, target);
    const auto [dx, dy] = drawing.offset(k, rng);
    layout.setNodeValue(source, vlt::Coord(float(k % 1000), float(k / 1000)));
    layout.setNodeValue(target, vlt::Coord(float(k % 1000) + dx, float(k / 1000) + dy));
    const vlt::Coord a = layout.getNodeValue(source), b = layout.getNodeValue(target);
    const double length = std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y());
    if (length > 0 && std::isfinite(length)) lengths.push_back(length);
  }
  std::sort(lengths.begin(), lengths.end());
  const double expected = lengths.empty() ? 0 : lengths[lengths.size() / 2];
  for (int threads : {1, 3, tbb::task_arena::automatic}) {
    tbb::task_arena arena(threads);
    const double median =
        arena.execute([&] { return overlap::DiscLayout::medianEdgeLength(graph, layout); });
    EXPECT_EQ(median, expected) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, EdgeLengthMedian, testing::ValuesIn(drawings),
                         [](const testing::TestParamInfo<Drawing> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
