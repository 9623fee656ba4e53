// Engine setup: LinLog weights, energy factors, barycentre, and the guards
// that keep an engine without a graph or a layout from ever running.
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "EngineScene.h"
#include "LinLogLayout/LinLogLayoutInternals.h"

namespace {

using Access = LinLogLayoutInternals;

// One scene and the weights setup must produce for it. The vectors are indexed by id:
// nodeWeights[n] belongs to node n, while edgeWeights[e] and userWeights[e] belong to the e-th
// entry of edges, so reordering the edges means reordering both edge vectors.
struct WeightCase {
  // Becomes the last part of the test's name, so it must be unique within its suite and hold only
  // letters, digits or underscores.
  const char *name;
  unsigned nodes;
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::vector<double> userWeights; // empty: no user weights
  std::vector<double> nodeWeights;
  std::vector<double> edgeWeights;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WeightCase; without it a failing case would be printed as raw bytes.
void PrintTo(const WeightCase &c, std::ostream *out) { *out << c.name; }

class WeightRules : public ::testing::TestWithParam<WeightCase> {};

TEST_P(WeightRules, NodeAndEdgeWeights) {
  const WeightCase &c = GetParam();
  EngineScene s;
  s.graph.addNodes(c.nodes);
  for (auto [a, b] : c.edges) s.link(a, b);
  vlt::DoubleProperty user(&s.graph, "user");
  // Relies on edge ids being handed out from 0 in the order of the link calls above.
  for (unsigned e = 0; e < c.userWeights.size(); ++e)
    user.setEdgeValue(vlt::edge(e), c.userWeights[e]);
  EngineArguments o;
  // A null property stands for "no user weights", in which case each edge is expected to weigh 1.
  o.edgeWeights = c.userWeights.empty() ? nullptr : &user;
  LinLogLayout engine(&s.graph, &s.progress);
  // Fatal on failure, because the weight property is dereferenced right below.
  ASSERT_TRUE(s.setUp(engine, o));
  const vlt::DoubleProperty &w = *Access::weights(engine);
  for (unsigned n = 0; n < c.nodes; ++n)
    EXPECT_EQ(w.getNodeValue(vlt::node(n)), c.nodeWeights[n]) << "node " << n;
  for (unsigned e = 0; e < c.edges.size(); ++e)
    EXPECT_EQ(w.getEdgeValue(vlt::edge(e)), c.edgeWeights[e]) << "edge " << e;
}

// The expected edge weight is 1 + 100 * user weight, and a node's weight is the sum over its
// incident edges. In "UserWeights", 0.5 gives 51 and 0 gives 1, so the middle node weighs 51 + 1 =
// 52. A self-loop is added once to its node, and negative values are not clamped: -1 gives 1 - 100
// = -99.
INSTANTIATE_TEST_SUITE_P(
    Engine, WeightRules,
    ::testing::Values(WeightCase{"Path", 3, {{0, 1}, {1, 2}}, {}, {1, 2, 1}, {1, 1}},
                      WeightCase{"SelfLoopCountsOnce", 1, {{0, 0}}, {}, {1}, {1}},
                      WeightCase{"IsolatedNodeWeighsNothing", 3, {{0, 1}}, {}, {1, 1, 0}, {1}},
                      WeightCase{"ParallelEdges", 2, {{0, 1}, {1, 0}}, {}, {2, 2}, {1, 1}},
                      WeightCase{
                          "UserWeights", 3, {{0, 1}, {1, 2}}, {0.5, 0}, {51, 52, 1}, {51, 1}},
                      WeightCase{"UserWeightOnSelfLoop", 1, {{0, 0}}, {0.5}, {51}, {51}},
                      WeightCase{"NegativeUserWeight", 2, {{0, 1}}, {-1}, {-99, -99}, {-99}}),
    [](const auto &info) { return std::string(info.param.name); });

struct FactorCase {
  const char *name;
  std::vector<std::pair<unsigned, unsigned>> edges;
  // Inputs to setup; gravitation is the raw value, before any scaling.
  double attraction, repulsion, gravitation;
  // Expected results after initEnergyFactors has run.
  double repuFactor, gravFactor;
};
void PrintTo(const FactorCase &c, std::ostream *out) { *out << c.name; }

class EnergyFactors : public ::testing::TestWithParam<FactorCase> {};

// Path p-q-r: repuSum 4, attrSum 4, density 0.25.
TEST_P(EnergyFactors, ScaleWithDensityAndExponents) {
  const FactorCase &c = GetParam();
  EngineScene s;
  s.graph.addNodes(3);
  for (auto [a, b] : c.edges) s.link(a, b);
  EngineArguments o;
  o.attraction = c.attraction;
  o.repulsion = c.repulsion;
  o.gravitation = c.gravitation;
  LinLogLayout engine(&s.graph, &s.progress);
  ASSERT_TRUE(s.setUp(engine, o));
  // Setup leaves the raw gravitation in gravFactor, and this call replaces it with the scaled one,
  // so the order matters to both checks below.
  Access::initEnergyFactors(engine);
  // Compared with a tolerance of a few units in the last place, since the factors come from
  // floating-point powers.
  EXPECT_DOUBLE_EQ(Access::repuFactor(engine), c.repuFactor);
  EXPECT_DOUBLE_EQ(Access::gravFactor(engine), c.gravFactor);
}

// The path's values follow density * repuSum^((a - r) / 2) for repulsion and density * attrSum *
// g^(a - r) for gravitation, with a and r the exponents. For a = 2, r = 0, g = 0.9 that is 0.25 *
// 4 = 1 and 0.25 * 4 * 0.81 = 0.81. With equal exponents both powers become 1, even for g = 0,
// leaving 0.25 and 1. Without edges the density cannot be derived from the sums, and the expected
// factors are 1 and 0.9.
INSTANTIATE_TEST_SUITE_P(
    Engine, EnergyFactors,
    ::testing::Values(FactorCase{"PathDefaults", {{0, 1}, {1, 2}}, 1, 0, 0.9, 0.5, 0.9},
                      FactorCase{"PathSquareAttraction", {{0, 1}, {1, 2}}, 2, 0, 0.9, 1.0, 0.81},
                      FactorCase{"EqualExponents", {{0, 1}, {1, 2}}, 1, 1, 7.0, 0.25, 1.0},
                      FactorCase{
                          "EqualExponentsZeroFactor", {{0, 1}, {1, 2}}, 0, 0, 0.0, 0.25, 1.0},
                      FactorCase{"NoEdges", {}, 1, 0, 0.9, 1.0, 0.9}),
    [](const auto &info) { return std::string(info.param.name); });

// The path gives weights 1, 2, 1, so x is (0*1 + 1*2 + 2*1) / 4 = 1. Counting all four nodes
// equally would give 53 / 4 = 13.25 instead.
TEST(EngineSetup, BarycentreIsWeightedAndKeepsUnusedAxisAtZero) {
  EngineScene s;
  s.add(0, 0, 5);
  s.add(1, 0, 6);
  s.add(2, 0, 7);
  s.add(50, 50, 50); // isolated: weight 0
  s.link(0, 1);
  s.link(1, 2);
  vlt::BooleanProperty skip(&s.graph, "skip");
  skip.setNodeValue(vlt::node(1), true);
  // The cast gives both list elements one type; a bare nullptr next to &skip would not compile.
  for (vlt::BooleanProperty *skipNodes : {static_cast<vlt::BooleanProperty *>(nullptr), &skip}) {
    LinLogLayout engine(&s.graph, &s.progress);
    EngineArguments o;
    o.skip = skipNodes;
    ASSERT_TRUE(s.setUp(engine, o));
    Access::computeBaryCenter(engine);
    // The nodes have z from 5 to 7, yet a 2D engine must leave z at 0.
    EXPECT_EQ(Access::baryCenter(engine), vlt::Coord(1, 0, 0));
  }
  LinLogLayout engine3D(&s.graph, &s.progress);
  EngineArguments o;
  o.is3D = true;
  ASSERT_TRUE(s.setUp(engine3D, o));
  Access::computeBaryCenter(engine3D);
  // In 3D the same weights apply to z: (5*1 + 6*2 + 7*1) / 4 = 6.
  EXPECT_EQ(Access::baryCenter(engine3D), vlt::Coord(1, 0, 6));
}

// With a total weight of 0 there is no mean to divide out: the result must be the origin, neither
// NaN nor the plain average (4, 5).
TEST(EngineSetup, WithoutEdgesEveryWeightIsZeroAndTheBarycentreStaysAtOrigin) {
  EngineScene s;
  s.add(3, 4);
  s.add(5, 6);
  LinLogLayout engine(&s.graph, &s.progress);
  ASSERT_TRUE(s.setUp(engine, EngineArguments{}));
  Access::computeBaryCenter(engine);
  EXPECT_EQ(Access::baryCenter(engine), vlt::Coord(0, 0, 0));
  EXPECT_EQ(Access::weights(engine)->getNodeValue(vlt::node(0)), 0);
}

TEST(EngineSetup, StoresRunValues) {
  EngineScene s;
  s.graph.addNodes(4);
  LinLogLayout engine(&s.graph, &s.progress);
  // An iteration count of 0 selects the default of 100, checked next.
  EXPECT_TRUE(engine.initAlgo(&s.layout, nullptr, 2.0, 0.5, 0.3, 0, true, false, nullptr));
  EXPECT_EQ(Access::maxIter(engine), 100u);
  EXPECT_EQ(Access::dim(engine), 3u);
  EXPECT_EQ(Access::nbNodes(engine), 4u);
  EXPECT_FALSE(Access::useOctTree(engine));
  EXPECT_EQ(Access::attrExponent(engine), 2.0);
  EXPECT_EQ(Access::repuExponent(engine), 0.5);
  EXPECT_EQ(Access::gravFactor(engine), 0.3);
  // A second setup on the same engine must replace each value checked below, including the switch
  // from 3D to 2D.
  EXPECT_TRUE(engine.initAlgo(&s.layout, nullptr, 1.0, 0.0, 0.3, 7, false, true, nullptr));
  EXPECT_EQ(Access::maxIter(engine), 7u);
  EXPECT_EQ(Access::dim(engine), 2u);
  EXPECT_TRUE(Access::useOctTree(engine));
}

TEST(EngineSetup, SettersBeforeSetupAreOverwrittenAndAfterItTakeEffect) {
  EngineScene s;
  s.graph.addNodes(3);
  s.link(0, 1);
  s.link(1, 2);
  LinLogLayout engine(&s.graph, &s.progress);
  engine.setAttrExp(5);
  engine.setRepExp(4);
  engine.setGravFact(3);
  EngineArguments o;
  o.gravitation = 0.9;
  ASSERT_TRUE(s.setUp(engine, o));
  EXPECT_EQ(Access::attrExponent(engine), 1.0);
  EXPECT_EQ(Access::repuExponent(engine), 0.0);
  EXPECT_EQ(Access::gravFactor(engine), 0.9);
  // The exponents are read when the factors are computed, so these setters have to come between
  // setup and initEnergyFactors.
  engine.setAttrExp(2);
  engine.setRepExp(0);
  engine.setGravFact(0.5);
  Access::initEnergyFactors(engine);
  EXPECT_DOUBLE_EQ(Access::repuFactor(engine), 1.0);  // 0.25 * 4^1
  EXPECT_DOUBLE_EQ(Access::gravFactor(engine), 0.25); // 0.25 * 4 * 0.5^2
}

TEST(EngineSetup, AbsentLayoutFailsAndLeavesIterationCount) {
  EngineScene s;
  s.graph.addNodes(2);
  s.link(0, 1);
  LinLogLayout engine(&s.graph, &s.progress);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(engine.initAlgo(nullptr, nullptr, 1.0, 0.0, 0.9, 7, false, false, nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "layout result is null\n");
  // Still the default and not the 7 passed in: setup gives up before storing the count.
  EXPECT_EQ(Access::maxIter(engine), 100u);
  ASSERT_NE(Access::weights(engine), nullptr); // built before the layout is tested
  EXPECT_FALSE(engine.startAlgo());
}

TEST(EngineSetup, AbsentGraphIsReportedOnceAndNothingIsSetUp) {
  vlt::SimplePluginProgress progress;
  // The message comes from the constructor, so capturing has to start before the engine exists.
  testing::internal::CaptureStderr();
  LinLogLayout engine(nullptr, &progress);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "graph is Null\n");
  // A valid layout on another graph leaves the engine's null graph as the reason for the failure.
  vlt::Graph other;
  vlt::LayoutProperty layout(&other, "layout");
  // A second capture shows that the later calls fail silently instead of repeating the message.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(engine.initAlgo(&layout, nullptr, 1.0, 0.0, 0.9, 7, false, false, nullptr));
  EXPECT_FALSE(engine.startAlgo());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Access::weights(engine), nullptr);
  EXPECT_EQ(Access::maxIter(engine), 100u);
}

TEST(EngineSetup, StartWithoutSetupFailsAndWritesNothing) {
  EngineScene s;
  s.add(1, 2);
  s.add(3, 4);
  s.link(0, 1);
  LinLogLayout engine(&s.graph, &s.progress);
  EXPECT_FALSE(engine.startAlgo());
  // The layout keeps the position given by add, and no progress was reported either.
  EXPECT_EQ(s.layout.getNodeValue(vlt::node(1)), vlt::Coord(3, 4));
  EXPECT_TRUE(s.progress.reports().empty());
}

// The engine owns exactly one weight property: a second setup replaces it,
// and the destructor releases it.
TEST(EngineSetup, SecondSetupRebuildsTheOneWeightProperty) {
  EngineScene s;
  s.graph.addNodes(2);
  s.link(0, 1);
  vlt::DoubleProperty user(&s.graph, "user");
  user.setEdgeValue(vlt::edge(0), 2.0);
  // Taken after the scene's and the user's properties exist, so any difference comes from the
  // engine.
  const unsigned before = s.graph.propertyCount();
  {
    // The inner scope destroys the engine before the final count, while the graph is still alive.
    LinLogLayout engine(&s.graph, &s.progress);
    ASSERT_TRUE(s.setUp(engine, EngineArguments{}));
    EngineArguments weighted;
    weighted.edgeWeights = &user;
    ASSERT_TRUE(s.setUp(engine, weighted));
    EXPECT_EQ(s.graph.propertyCount(), before + 1);
    // 1 + 100 * 2 = 201; a weight left over from the first setup would be 1.
    EXPECT_EQ(Access::weights(engine)->getEdgeValue(vlt::edge(0)), 201.0);
  }
  EXPECT_EQ(s.graph.propertyCount(), before);
}

} // namespace
