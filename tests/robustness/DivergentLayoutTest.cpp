// A layout without gravitation whose parts repel each other has no energy
// minimum: a node that only has self-loops is pushed out by up to four times
// its distance per iteration (by far more when a repulsion exponent near 1
// leaves its step almost no curvature) and reaches the end of the float range. There
// the barycentre's sums overflow, a direction becomes NaN (0 * inf) and, as
// found by the property test and the fuzzer, every node used to end as NaN.
// Nodes now keep their last finite positions.
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

#include "LinLogLayout/LinLogLayout.h"
#include "tests/engine/EngineArguments.h"

namespace {

struct Divergence {
  bool octree;
  double repulsion;
  unsigned iterations;
};

void PrintTo(const Divergence &run, std::ostream *out) {
  *out << (run.octree ? "octree" : "exact") << ", r=" << run.repulsion << ", " << run.iterations
       << " iterations";
}

class DivergentLayout : public testing::TestWithParam<Divergence> {};

TEST_P(DivergentLayout, EndsFinite) {
  // Node 0 has weight 2 from two self-loops; nodes 1 and 2 form an edge.
  vlt::Graph graph;
  graph.addNodes(3);
  graph.addEdge(vlt::node(0), vlt::node(0));
  graph.addEdge(vlt::node(0), vlt::node(0));
  graph.addEdge(vlt::node(1), vlt::node(2));
  vlt::LayoutProperty layout(&graph, "layout");
  layout.setNodeValue(vlt::node(0), vlt::Coord(0, 0, 0));
  layout.setNodeValue(vlt::node(1), vlt::Coord(1, 0, 0));
  layout.setNodeValue(vlt::node(2), vlt::Coord(1, 1, 0));
  vlt::SimplePluginProgress progress;
  LinLogLayout engine(&graph, &progress);
  const Divergence &run = GetParam();
  const EngineArguments arguments{.octree = run.octree,
                                  .repulsion = run.repulsion,
                                  .gravitation = 0.0,
                                  .iterations = run.iterations};
  ASSERT_TRUE(arguments.setUp(engine, layout));
  ASSERT_TRUE(engine.startAlgo());
  for (vlt::node n : graph.nodes())
    for (unsigned d = 0; d < 3; ++d) EXPECT_TRUE(std::isfinite(layout.getNodeValue(n)[d])) << n.id;
  // Node 0 did fly off, to near the float range: the guard is what held it.
  EXPECT_GT(std::fabs(layout.getNodeValue(vlt::node(0))[0]), 1e37f);
}

INSTANTIATE_TEST_SUITE_P(BothMinimisers, DivergentLayout,
                         testing::Values(Divergence{false, 0.0, 60}, Divergence{false, 0.99, 30},
                                         Divergence{true, 0.0, 300}),
                         [](const testing::TestParamInfo<Divergence> &info) {
                           return std::string(info.param.octree ? "Octree" : "Exact") + "R" +
                                  std::to_string(static_cast<int>(info.param.repulsion * 100)) +
                                  "With" + std::to_string(info.param.iterations) + "Iterations";
                         });

} // namespace
