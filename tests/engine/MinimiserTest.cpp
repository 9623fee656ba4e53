// Invariants that both minimisers keep: which nodes may move, which
// coordinates are never touched, and a layout that separates two clusters.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "EngineScene.h"
#include "LinLogLayout/LinLogLayoutInternals.h"

namespace {

using Access = LinLogLayoutInternals;

// The bool parameter picks the minimiser: true runs the octree one, false the exact one. Tests
// start from options(), so each body runs once per minimiser with otherwise default arguments.
class BothMinimisers : public ::testing::TestWithParam<bool> {
protected:
  EngineArguments options() const {
    EngineArguments o;
    o.octree = GetParam();
    return o;
  }
};

std::string minimiserName(const ::testing::TestParamInfo<bool> &info) {
  return info.param ? "OctTree" : "Exact";
}

// One scene for the test below. `prepare` receives an empty scene and the default options, fills
// the first and may override the second.
struct StillCase {
  const char *name;
  std::function<void(EngineScene &, EngineArguments &)> prepare;
};

// Cases in which no direction exists, so every node keeps its position.
TEST_P(BothMinimisers, NoNodeMovesWithoutADirection) {
  // All differences are zero when five nodes share (3, 4), although four edges join them. Without
  // edges every node has weight 0, so neither attraction nor repulsion acts.
  const StillCase cases[] = {
      {"AllNodesOnOnePoint",
       [](EngineScene &s, EngineArguments &) {
         for (int i = 0; i < 5; ++i) s.add(3, 4);
         for (unsigned i = 0; i < 4; ++i) s.link(i, i + 1);
       }},
      {"BothExponentsOne",
       [](EngineScene &s, EngineArguments &o) {
         s.addRandom(30, 2, 7);
         o.attraction = 1;
         o.repulsion = 1;
       }},
      {"NoEdges", [](EngineScene &s, EngineArguments &) { s.addRandom(20, 0, 8); }},
  };
  for (const StillCase &c : cases) {
    EngineScene s;
    EngineArguments o = options();
    c.prepare(s, o);
    // The snapshot has to follow `prepare`, which adds the nodes. Comparing it exactly, without a
    // tolerance, is right because a node that stays put keeps its very floats.
    const auto start = s.positions();
    EXPECT_TRUE(s.run(o)) << c.name;
    EXPECT_EQ(s.positions(), start) << c.name;
  }
}

TEST_P(BothMinimisers, TinyGraphsAndNoIterationsChangeNothing) {
  // With fewer than two nodes startAlgo succeeds without entering a minimiser, which the repulsion
  // factor still at 0 reveals.
  for (unsigned nodes : {0u, 1u}) {
    EngineScene s;
    if (nodes == 1) s.add(1, 2);
    LinLogLayout engine(&s.graph, &s.progress);
    ASSERT_TRUE(s.setUp(engine, options()));
    EXPECT_TRUE(engine.startAlgo());
    EXPECT_EQ(Access::repuFactor(engine), 0.0) << "factors are never scaled";
    if (nodes == 1) {
      EXPECT_EQ(s.layout.getNodeValue(vlt::node(0)), vlt::Coord(1, 2));
    }
  }
  // The minimisers are called directly because EngineArguments holds an unsigned count and could
  // not carry -3. Factors that are no longer 0 prove that the call got past the early exit for
  // tiny graphs and that only the loop ran zero times.
  for (int iterations : {0, -3}) {
    EngineScene s;
    s.addRandom(10, 2, 9);
    const auto start = s.positions();
    LinLogLayout engine(&s.graph, &s.progress);
    ASSERT_TRUE(s.setUp(engine, options()));
    EXPECT_TRUE(GetParam() ? Access::minimizeEnergy(engine, iterations)
                           : Access::minimizeEnergyNoTree(engine, iterations));
    EXPECT_NE(Access::repuFactor(engine), 0.0) << "factors are scaled first";
    EXPECT_EQ(s.positions(), start);
    EXPECT_TRUE(s.progress.reports().empty());
  }
}

// Weight 0: no repulsion either way, no gravitation, no place in the tree or
// the barycentre. Where the isolated node stands changes nothing for the rest.
TEST_P(BothMinimisers, IsolatedNodeNeverMovesAndActsOnNoOne) {
  std::vector<vlt::Coord> outcome[2];
  const vlt::Coord isolated[2] = {vlt::Coord(-5000, 7), vlt::Coord(512, 512)};
  // Both rounds use seed 11, so the other 40 nodes and their edges are identical. The first
  // isolated position lies far outside their [0, 1024) square and would stretch the tree's box if
  // it counted; the second lies in their midst.
  for (int i = 0; i < 2; ++i) {
    EngineScene s;
    s.addRandom(40, 2, 11);
    s.add(isolated[i].x(), isolated[i].y());
    EXPECT_TRUE(s.run(options()));
    outcome[i] = s.positions();
    EXPECT_EQ(outcome[i].back(), isolated[i]);
    // The isolated node was added last. It is dropped because its two positions differ by design,
    // leaving only the nodes that must agree exactly.
    outcome[i].pop_back();
  }
  EXPECT_EQ(outcome[0], outcome[1]);
}

TEST_P(BothMinimisers, SkippedNodesKeepTheirPositions) {
  EngineScene s;
  s.addRandom(40, 2, 12);
  vlt::BooleanProperty skip(&s.graph, "skip");
  // Skips nodes 0, 3, ..., 39. The loop at the end uses the same rule, n % 3 == 0, so the two must
  // change together.
  for (unsigned n = 0; n < 40; n += 3) skip.setNodeValue(vlt::node(n), true);
  const auto start = s.positions();
  EngineArguments o = options();
  o.skip = &skip;
  EXPECT_TRUE(s.run(o));
  const auto end = s.positions();
  for (unsigned n = 0; n < 40; ++n)
    if (n % 3 == 0) {
      EXPECT_EQ(end[n], start[n]) << "node " << n;
    } else if (s.graph.degree(vlt::node(n)) > 0) {
      // Random edges may leave a node without any, and such a node stays where it is. Only linked
      // nodes are therefore required to move.
      EXPECT_NE(end[n], start[n]) << "node " << n;
    }
}

TEST_P(BothMinimisers, TwoDimensionalRunLeavesTheThirdCoordinate) {
  EngineScene s;
  // The scene gets random z values while the options keep is3D false, so a minimiser that wrote z
  // would be noticed.
  s.addRandom(40, 2, 13, true);
  const auto start = s.positions();
  EXPECT_TRUE(s.run(options()));
  const auto end = s.positions();
  for (unsigned n = 0; n < 40; ++n) {
    EXPECT_EQ(end[n].z(), start[n].z()) << "node " << n;
    if (s.graph.degree(vlt::node(n)) > 0) {
      // Guards against passing just because nothing moved at all.
      EXPECT_NE(end[n].x(), start[n].x()) << "node " << n;
    }
  }
}

// With repulsion exponent 0 a node on top of another has infinite energy, so
// the first trial of finite energy is taken and the two come apart.
TEST_P(BothMinimisers, CoincidentNodesComeApart) {
  EngineScene s;
  s.add(0, 0);
  s.add(0, 0);
  s.add(10, 0);
  s.add(0, 10);
  // The coincident nodes 0 and 1 are tied to different partners, (10, 0) and (0, 10), so they are
  // pulled different ways.
  s.link(0, 2);
  s.link(1, 3);
  s.link(2, 3);
  EngineArguments o = options();
  o.iterations = 1;
  EXPECT_TRUE(s.run(o));
  EXPECT_NE(s.layout.getNodeValue(vlt::node(0)), s.layout.getNodeValue(vlt::node(1)));
}

// Two 10-node cliques joined by one edge end far apart compared with their
// edges, from a seeded random start, in 2D and 3D.
TEST_P(BothMinimisers, SeparatesTwoCliques) {
  for (bool is3D : {false, true}) {
    EngineScene s;
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> coordinate(0.0f, 100.0f);
    for (int i = 0; i < 20; ++i) {
      const float x = coordinate(rng), y = coordinate(rng);
      s.add(x, y, is3D ? coordinate(rng) : 0.0f);
    }
    // Nodes 0 to 9 form the first clique and 10 to 19 the second, with 45 edges each; the bridge
    // makes 91.
    for (unsigned c = 0; c < 2; ++c)
      for (unsigned i = 0; i < 10; ++i)
        for (unsigned j = i + 1; j < 10; ++j) s.link(10 * c + i, 10 * c + j);
    s.link(0, 10);
    EngineArguments o = options();
    o.is3D = is3D;
    // More than the default 10, to give the random start time to untangle. At 50 iterations or
    // more the exponent schedule also takes part.
    o.iterations = 100;
    ASSERT_TRUE(s.run(o));
    const auto p = s.positions();
    vlt::Coord centre[2];
    // n / 10 is the clique's number, and the weight 0.1 turns the sum over its ten nodes into
    // their mean.
    for (unsigned n = 0; n < 20; ++n) centre[n / 10] += p[n] * 0.1f;
    double edgeSum = 0;
    for (unsigned e = 0; e < s.graph.edgeCount(); ++e) {
      const auto [a, b] = s.graph.edgeEnds(vlt::edge(e));
      // Node ids serve as indices into the positions, since nodes were only added, in order, and
      // none was removed.
      edgeSum += (p[a.id] - p[b.id]).norm();
    }
    const double meanEdge = edgeSum / s.graph.edgeCount();
    EXPECT_GT((centre[0] - centre[1]).norm(), 2 * meanEdge) << (is3D ? "3D" : "2D");
    for (const vlt::Coord &c : p)
      for (unsigned k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(c[k]));
  }
}

INSTANTIATE_TEST_SUITE_P(Engine, BothMinimisers, ::testing::Bool(), minimiserName);

} // namespace
