// The octree minimiser: the tree it builds, the opening rule of its
// repulsion terms, the limit on its step, and how close it stays to the exact
// repulsion.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "EngineScene.h"
#include "LinLogLayout/LinLogLayoutInternals.h"

namespace {

using Access = LinLogLayoutInternals;
using Cell = OctTreeTestAccess;

struct BoxCase {
  const char *name;
  bool is3D;
  std::vector<vlt::Coord> linked;   // joined in a path: weight > 0
  std::vector<vlt::Coord> isolated; // weight 0
  vlt::Coord minPos, maxPos;
};
void PrintTo(const BoxCase &c, std::ostream *out) { *out << c.name; }

class OctTreeBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(OctTreeBox, DoublesTheBoxOfTheWeightedNodes) {
  const BoxCase &c = GetParam();
  EngineScene s;
  for (const vlt::Coord &p : c.linked) s.add(p.x(), p.y(), p.z());
  for (unsigned n = 0; n + 1 < c.linked.size(); ++n) s.link(n, n + 1);
  for (const vlt::Coord &p : c.isolated) s.add(p.x(), p.y(), p.z());
  LinLogLayout engine(&s.graph, &s.progress);
  EngineArguments o;
  o.is3D = c.is3D;
  o.octree = true;
  ASSERT_TRUE(s.setUp(engine, o));
  const auto root = Access::buildOctTree(engine);
  EXPECT_EQ(Cell::minPos(*root), c.minPos);
  EXPECT_EQ(Cell::maxPos(*root), c.maxPos);
  EXPECT_EQ(Cell::node(*root), vlt::node());
  EXPECT_FALSE(Cell::isLeaf(*root));
  EXPECT_EQ(Cell::weight(*root), 2.0 * (c.linked.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, OctTreeBox,
    ::testing::Values(
        // The unmeasured third axis keeps its inverted starting range.
        BoxCase{"TwoDimensional",
                false,
                {{0, 0, 9}, {4, 2, -9}},
                {},
                {-2, -1, 100000},
                {6, 3, -100000}},
        BoxCase{"ThreeDimensional", true, {{0, 0, 0}, {4, 2, 8}}, {}, {-2, -1, -4}, {6, 3, 12}},
        // The starting minimum 100000 is never raised: the box reaches down to it.
        BoxCase{"AboveTheStartingCorner",
                false,
                {{200000, 0}, {300000, 10}},
                {},
                {0, -5, 100000},
                {400000, 15, -100000}},
        BoxCase{"ZeroWeightNodesLeftOut",
                false,
                {{0, 0}, {4, 2}},
                {{1000, -1000}},
                {-2, -1, 100000},
                {6, 3, -100000}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OctTreeBox, WithoutWeightsTheRootStaysEmpty) {
  EngineScene s;
  s.add(1, 2);
  s.add(3, 4);
  LinLogLayout engine(&s.graph, &s.progress);
  EngineArguments o;
  o.octree = true;
  ASSERT_TRUE(s.setUp(engine, o));
  const auto root = Access::buildOctTree(engine);
  EXPECT_EQ(Cell::weight(*root), 0.0);
  EXPECT_EQ(Cell::childCount(*root), 0u);
  Access::initEnergyFactors(engine);
  EXPECT_EQ(Access::repulsionEnergy(engine, vlt::node(0), root.get()), 0.0);
}

// An engine with factors scaled, on the scene as it stands.
struct PreparedEngine {
  LinLogLayout engine;
  PreparedEngine(EngineScene &s, bool is3D) : engine(&s.graph, &s.progress) {
    EngineArguments o;
    o.is3D = is3D;
    o.octree = true;
    EXPECT_TRUE(s.setUp(engine, o));
    Access::initEnergyFactors(engine);
    Access::computeBaryCenter(engine);
  }
};

// Box [-2, 6]^2. The pair A, B sits in a cell of width 2 whose barycentre
// lies (ax, 1), that is ax, to the right of u = (0, 1).
TEST(OctTreeRepulsion, CellAtTwiceItsWidthIsTakenWholeAndNearerIsOpened) {
  for (float ax : {4.0f, 3.75f}) {
    EngineScene s;
    const vlt::node u = s.add(0, 1);
    s.add(0, 0);
    s.add(0, 4);
    s.add(4, 4);
    const vlt::node a = s.add(ax, 0.5f);
    const vlt::node b = s.add(ax, 1.5f);
    s.link(0, 1);
    s.link(0, 2);
    s.link(2, 3);
    s.link(3, 1);
    s.link(a.id, b.id);
    PreparedEngine p(s, false);
    const auto root = Access::buildOctTree(p.engine);
    const double tree = Access::repulsionEnergy(p.engine, u, root.get());
    const double exact = Access::repulsionEnergy(p.engine, u);
    const double c = -Access::repuFactor(p.engine) * 2; // w_u = 2, w_A = w_B = 1
    if (ax == 4.0f) {
      const double alone = c * std::log(std::sqrt(16.0 + 0.25));
      EXPECT_NEAR(tree, exact - 2 * alone + c * 2 * std::log(4.0), 1e-12);
      EXPECT_GT(std::fabs(tree - exact), 1e-6);
    } else {
      EXPECT_NEAR(tree, exact, 1e-12);
    }
  }
}

// u = (0, 0) is the barycentre of the whole layout: the energy opens the root,
// the direction passes over it whole.
TEST(OctTreeRepulsion, BarycentreOnTheNodeItself) {
  EngineScene s;
  s.add(-2, 0);
  s.add(2, 0);
  const vlt::node u = s.add(0, 0);
  s.link(2, 0);
  s.link(2, 1);
  PreparedEngine p(s, false);
  const auto root = Access::buildOctTree(p.engine);
  ASSERT_EQ(Cell::position(*root), vlt::Coord(0, 0));
  EXPECT_EQ(Access::repulsionEnergy(p.engine, u, root.get()), Access::repulsionEnergy(p.engine, u));
  EXPECT_NE(Access::repulsionEnergy(p.engine, u, root.get()), 0.0);
  double treeDir[3] = {0, 0, 0}, exactDir[3] = {0, 0, 0};
  EXPECT_EQ(Access::repulsionDir(p.engine, u, treeDir, root.get()), 0.0);
  EXPECT_EQ(treeDir[0], 0.0);
  EXPECT_GT(Access::repulsionDir(p.engine, u, exactDir), 0.0);
}

// Eight corners of [0, 4]^3 and a partner for seven of them, each in another
// octant of the corner's cell: every cell with children is nearer to every
// node than twice its width, so each one is opened and every other node
// repels on its own, as in the exact sum.
void addOpenedLayout(EngineScene &s) {
  for (unsigned corner = 0; corner < 8; ++corner) {
    auto at = [&](unsigned axis) { return (corner >> axis & 1) ? 4.0f : 0.0f; };
    s.add(at(0), at(1), at(2));
  }
  for (unsigned corner = 0; corner < 7; ++corner) {
    auto at = [&](unsigned axis) { return (corner >> axis & 1) ? 2.5f : 1.0f; };
    s.add(at(0), at(1), at(2));
  }
  for (unsigned n = 0; n < 15; ++n) s.link(n, (n + 1) % 15);
  for (unsigned n = 0; n < 15; n += 4) s.link(n, (n + 7) % 15);
}

TEST(OctTreeRepulsion, EqualsExactWhenEveryCellIsOpened) {
  EngineScene s;
  addOpenedLayout(s);
  PreparedEngine p(s, true);
  const auto root = Access::buildOctTree(p.engine);
  for (vlt::node u : s.graph.nodes()) {
    const double exact = Access::repulsionEnergy(p.engine, u);
    EXPECT_NEAR(Access::repulsionEnergy(p.engine, u, root.get()), exact, 1e-12 * std::fabs(exact));
    double treeDir[3] = {0, 0, 0}, exactDir[3] = {0, 0, 0};
    const double exactShare = Access::repulsionDir(p.engine, u, exactDir);
    EXPECT_NEAR(Access::repulsionDir(p.engine, u, treeDir, root.get()), exactShare,
                1e-12 * exactShare);
    for (unsigned k = 0; k < 3; ++k) EXPECT_NEAR(treeDir[k], exactDir[k], 1e-12 * exactShare);
  }
}

// Same layout: the tree direction is the exact one, shortened as a whole so
// that no coordinate exceeds 1/16 of the box (8 on every axis).
TEST(OctTreeRepulsion, StepIsLimitedToASixteenthOfTheBox) {
  EngineScene s;
  addOpenedLayout(s);
  PreparedEngine p(s, true);
  const auto root = Access::buildOctTree(p.engine);
  unsigned limited = 0;
  for (vlt::node u : s.graph.nodes()) {
    double treeDir[3], exactDir[3];
    Access::direction(p.engine, u, treeDir, root.get());
    Access::direction(p.engine, u, exactDir);
    double scale = 1;
    for (unsigned k = 0; k < 3; ++k) scale = std::min(scale, std::fabs(0.5 / exactDir[k]));
    limited += scale < 1;
    for (unsigned k = 0; k < 3; ++k) {
      EXPECT_LE(std::fabs(treeDir[k]), 0.5 * (1 + 1e-12)) << "node " << u.id;
      EXPECT_NEAR(treeDir[k], exactDir[k] * scale, 1e-9 * std::fabs(exactDir[k]))
          << "node " << u.id;
    }
  }
  EXPECT_GT(limited, 0u);
}

// Far cells stand in for their nodes: on a spread-out random layout the tree
// repulsion of every node stays within a percent of the exact one, and its
// direction within a few percent.
TEST(OctTreeRepulsion, CloseToExactOnALargeRandomLayout) {
  EngineScene s;
  s.addRandom(2000, 3, 21);
  PreparedEngine p(s, false);
  const auto root = Access::buildOctTree(p.engine);
  double worstEnergy = 0, worstDirection = 0, directionSum = 0;
  for (vlt::node u : s.graph.nodes()) {
    const double exact = Access::repulsionEnergy(p.engine, u);
    if (exact == 0) continue;
    const double tree = Access::repulsionEnergy(p.engine, u, root.get());
    worstEnergy = std::max(worstEnergy, std::fabs(tree - exact) / std::fabs(exact));
    double treeDir[3] = {0, 0, 0}, exactDir[3] = {0, 0, 0};
    Access::repulsionDir(p.engine, u, treeDir, root.get());
    Access::repulsionDir(p.engine, u, exactDir);
    const double error = std::hypot(treeDir[0] - exactDir[0], treeDir[1] - exactDir[1]);
    const double relative = error / std::hypot(exactDir[0], exactDir[1]);
    worstDirection = std::max(worstDirection, relative);
    directionSum += relative;
  }
  EXPECT_LT(worstEnergy, 0.01);
  // A direction is a net sum whose terms largely cancel for a central node,
  // so its relative error runs higher than the energy's.
  EXPECT_LT(directionSum / s.graph.nodeCount(), 0.01);
  EXPECT_LT(worstDirection, 0.1);
  EXPECT_GT(worstEnergy, 0.0) << "far cells were taken whole";
}

} // namespace

namespace {

// Every trial removes the node from where the tree last put it, skipped
// nodes included; a removal from anywhere else would make the tree complain.
TEST(OctTreeMinimiser, MovesNodesThroughTheTreeSilently) {
  for (bool is3D : {false, true}) {
    EngineScene s;
    s.addRandom(300, 2, 31, is3D);
    for (int i = 0; i < 10; ++i) s.add(500, 500, is3D ? 500.0f : 0.0f); // coincident, linked below
    for (unsigned n = 300; n < 310; ++n) s.link(n, n - 300);
    vlt::BooleanProperty skip(&s.graph, "skip");
    for (unsigned n = 0; n < 310; n += 5) skip.setNodeValue(vlt::node(n), true);
    EngineArguments o;
    o.octree = true;
    o.is3D = is3D;
    o.skip = &skip;
    o.iterations = 3;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.run(o));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(OctTree::arenaBytesInUse(), 0u);
  }
}

} // namespace
