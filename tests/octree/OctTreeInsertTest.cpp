// Insertion: cell kinds, measures along the path, octant choice, list growth.
#include "OctTreeFixture.h"
#include <cmath>
#include <limits>

namespace {

using vlt::Coord;
using InsertTest = OctTreeFixture;

// One insert gives the root its measures and an 8-slot table, and the node goes into a leaf of its
// own one level down; the root does not become a leaf itself.
TEST_F(InsertTest, FirstNodeMakesTableAndOneOctantLeaf) {
  auto root = makeRoot();
  const vlt::node n = newNode(3);
  root->addNode(n, Coord(1, -1, 0.5f), 0);

  EXPECT_EQ(Access::position(*root), Coord(1, -1, 0.5f));
  EXPECT_EQ(Access::weight(*root), 3);
  EXPECT_FALSE(Access::isLeaf(*root));
  EXPECT_EQ(Access::maxChildren(*root), 8u);
  EXPECT_EQ(Access::childCount(*root), 1u);
  ASSERT_EQ(Access::occupiedSlots(*root), 1u);
  // x high (1), y low, z high (4).
  const OctTree *leaf = Access::child(*root, 5);
  ASSERT_NE(leaf, nullptr);
  EXPECT_TRUE(Access::isLeaf(*leaf));
  EXPECT_EQ(leaf->getNode(), n);
  EXPECT_EQ(Access::weight(*leaf), 3);
  EXPECT_EQ(Access::position(*leaf), Coord(1, -1, 0.5f));
  // The leaf's box is the root's box from -2 to 2 halved at 0 on each axis: the upper half in x
  // and z, the lower half in y.
  EXPECT_EQ(Access::minPos(*leaf), Coord(0, -2, 0));
  EXPECT_EQ(Access::maxPos(*leaf), Coord(2, 0, 2));
  EXPECT_FALSE(Access::hasTable(*leaf));
  EXPECT_EQ(Access::childCount(*leaf), 0u);
}

// The root's position is the mean weighted by node weight. In x that is (-1 + 2 * 1) / 3 = 1/3,
// and in y (-1 + 2 * 0.5) / 3 = 0. The comparison allows for float rounding, while each leaf must
// keep its own position exactly.
TEST_F(InsertTest, TwoNodesInDifferentOctantsGiveWeightedBarycentre) {
  auto root = makeRoot();
  const Coord a(-1, -1, -1), b(1, 0.5f, 1);
  const vlt::node na = newNode(1), nb = newNode(2);
  root->addNode(na, a, 0);
  root->addNode(nb, b, 0);

  EXPECT_EQ(Access::weight(*root), 3);
  for (unsigned d = 0; d < 3; ++d)
    EXPECT_FLOAT_EQ(Access::position(*root)[d], (a[d] + 2 * b[d]) / 3);
  EXPECT_EQ(Access::childCount(*root), 2u);
  const OctTree *leafA = Access::child(*root, 0), *leafB = Access::child(*root, 7);
  ASSERT_TRUE(leafA && leafB);
  EXPECT_EQ(leafA->getNode(), na);
  EXPECT_EQ(Access::position(*leafA), a);
  EXPECT_EQ(Access::weight(*leafA), 1);
  EXPECT_EQ(leafB->getNode(), nb);
  EXPECT_EQ(Access::position(*leafB), b);
  EXPECT_EQ(Access::weight(*leafB), 2);
}

// A coordinate counts as high only when it is greater than the centre, here 0. A value on the
// plane stays low, and so does NaN, since comparing with it is false: (nan, 1, 1) gets only the y
// and z bits, 2 + 4 = 6.
TEST_F(InsertTest, CentrePlanesAndNaNGoToTheLowerHalf) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    Coord pos;
    unsigned slot;
  } cases[] = {
      {{0, 0, 0}, 0}, {{1, 0, 0}, 1},   {{0, 1, 0}, 2},      {{0, 0, 1}, 4},
      {{1, 1, 1}, 7}, {{nan, 1, 1}, 6}, {{-1, nan, nan}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.slot);
    auto root = makeRoot();
    root->addNode(newNode(1), c.pos, 0);
    EXPECT_NE(Access::child(*root, c.slot), nullptr);
    EXPECT_EQ(Access::occupiedSlots(*root), 1u);
  }
}

// Nodes at one point fall into the same octant at each level, so splitting cannot part them. The
// chain of single children ends at depth 7, the deepest level, whose cell holds both leaves as a
// plain list.
TEST_F(InsertTest, CoincidentNodesMakeAChainEndingInABottomList) {
  auto root = makeRoot();
  const Coord p(0.3f, -0.7f, 1.1f);
  const vlt::node first = newNode(1), second = newNode(2);
  root->addNode(first, p, 0);
  root->addNode(second, p, 0);

  for (unsigned depth = 0; depth <= 7; ++depth) {
    SCOPED_TRACE(depth);
    const OctTree &cell = descend(*root, depth);
    EXPECT_FALSE(Access::isLeaf(cell));
    EXPECT_EQ(Access::weight(cell), 3);
    EXPECT_EQ(Access::position(cell), p);
    EXPECT_EQ(Access::childCount(cell), depth < 7 ? 1u : 2u);
    // A split cell keeps the node it was made for.
    if (depth > 0) {
      EXPECT_EQ(cell.getNode(), first);
    }
  }
  // The root was made with the invalid node and keeps it, unlike the split cells below it.
  EXPECT_EQ(root->getNode(), vlt::node());
  const OctTree &bottom = descend(*root, 7);
  // Slots of the bottom cell follow the order of insertion, not the octant; by octant both nodes
  // would want the same slot.
  const OctTree *slot0 = Access::child(bottom, 0), *slot1 = Access::child(bottom, 1);
  ASSERT_TRUE(slot0 && slot1);
  EXPECT_EQ(slot0->getNode(), first);
  EXPECT_EQ(slot1->getNode(), second);
  for (const OctTree *leaf : {slot0, slot1}) {
    EXPECT_TRUE(Access::isLeaf(*leaf));
    // A leaf in the bottom list has no octant of its own: its box shrinks to the point, hence the
    // width of 0.
    EXPECT_EQ(Access::minPos(*leaf), p);
    EXPECT_EQ(Access::maxPos(*leaf), p);
    EXPECT_EQ(leaf->width(), 0);
  }
  EXPECT_EQ(Access::weight(*slot1), 2);
}

// The same tree grows from step to step. The table doubles only when a node finds it full: 8 nodes
// still fit 8 slots, the 9th makes it 16 and the 17th makes it 32.
TEST_F(InsertTest, FullBottomListDoublesItsTable) {
  auto root = makeRoot();
  const Coord p(1, 1, 1);
  const struct { unsigned nodes, slots; } steps[] = {{8, 8}, {9, 16}, {16, 16}, {17, 32}};
  unsigned inserted = 0;
  for (const auto &step : steps) {
    SCOPED_TRACE(step.nodes);
    for (; inserted < step.nodes; ++inserted) root->addNode(newNode(1), p, 0);
    const OctTree &bottom = descend(*root, 7);
    EXPECT_EQ(Access::maxChildren(bottom), step.slots);
    EXPECT_EQ(Access::childCount(bottom), step.nodes);
    for (unsigned slot = 0; slot < step.slots; ++slot)
      EXPECT_EQ(Access::child(bottom, slot) != nullptr, slot < step.nodes) << slot;
    // Only the bottom list grows; the cells above pick slots by octant and stay at 8.
    for (unsigned depth = 0; depth < 7; ++depth)
      EXPECT_EQ(Access::maxChildren(descend(*root, depth)), 8u);
    // The fixture's graph is new for each test and numbers its nodes from 0, so slot k must hold
    // node k, also after the table was replaced.
    EXPECT_EQ(Access::child(bottom, 0)->getNode(), vlt::node(0));
    EXPECT_EQ(Access::child(bottom, step.nodes - 1)->getNode(), vlt::node(step.nodes - 1));
  }
}

// Insertion does not look for a node already present: each call adds a leaf and the weight again,
// 2 + 2 = 4.
TEST_F(InsertTest, SameNodeTwiceCountsTwice) {
  auto root = makeRoot();
  const vlt::node n = newNode(2);
  root->addNode(n, Coord(-1, -1, -1), 0);
  root->addNode(n, Coord(1, 1, 1), 0);
  EXPECT_EQ(Access::weight(*root), 4);
  EXPECT_EQ(Access::childCount(*root), 2u);
  EXPECT_EQ(Access::child(*root, 0)->getNode(), n);
  EXPECT_EQ(Access::child(*root, 7)->getNode(), n);
}

// A node of weight 0 is left out altogether, both from an empty root, which does not even get a
// table, and from one that already holds a node.
TEST_F(InsertTest, ZeroWeightNodeLeavesTreeUnchanged) {
  auto root = makeRoot();
  root->addNode(newNode(0), Coord(1, 1, 1), 0);
  EXPECT_EQ(Access::weight(*root), 0);
  EXPECT_FALSE(Access::hasTable(*root));
  EXPECT_EQ(Access::position(*root), Coord(0, 0, 0));

  const vlt::node n = newNode(1);
  root->addNode(n, Coord(1, 1, 1), 0);
  root->addNode(newNode(0), Coord(-1, -1, -1), 0);
  EXPECT_EQ(Access::weight(*root), 1);
  EXPECT_EQ(Access::occupiedSlots(*root), 1u);
  EXPECT_EQ(Access::position(*root), Coord(1, 1, 1));
}

// Depth 7 is the last one allowed, so 8 is the first to be refused. The call writes its message to
// stderr and returns without throwing, leaving the tree as it was.
TEST_F(InsertTest, TooDeepCallsReportAndChangeNothing) {
  auto root = makeRoot();
  const vlt::node n = newNode(1);
  root->addNode(n, Coord(1, 1, 1), 0);
  const struct {
    const char *name;
    void (OctTree::*call)(vlt::node, Coord, unsigned);
    unsigned depth;
    const char *message;
  } cases[] = {
      {"add1", &OctTree::addNode, 8,
       "assert: adding a node at a depth deeper than the max depth (add1)\n"},
      {"add2", &OctTree::addNode2, 8,
       "assert: adding a node at a depth deeper than the max depth! (add2)\n"},
      {"remove 8", &OctTree::removeNode, 8,
       "assert: remove a node at a depth deeper than the max depth: 8 / 7\n"},
      {"remove 9", &OctTree::removeNode, 9,
       "assert: remove a node at a depth deeper than the max depth: 9 / 7\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The capture must be closed by GetCapturedStderr before the next case starts one, as only one
    // can be open at a time.
    testing::internal::CaptureStderr();
    ((*root).*c.call)(n, Coord(-1, -1, -1), c.depth);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(Access::weight(*root), 1);
    EXPECT_EQ(Access::position(*root), Coord(1, 1, 1));
    EXPECT_EQ(Access::occupiedSlots(*root), 1u);
    EXPECT_EQ(Access::childCount(*root), 1u);
  }
}

// addNode2 only places the node below the cell; weight and barycentre of the cell itself are left
// to the caller. Called alone, it leaves a root of weight 0 over a child of weight 5.
TEST_F(InsertTest, AddNode2PlacesWithoutTouchingTheCellsMeasures) {
  auto root = makeRoot();
  const vlt::node n = newNode(5);
  root->addNode2(n, Coord(1, -1, -1), 0);
  EXPECT_EQ(Access::weight(*root), 0);
  EXPECT_EQ(Access::position(*root), Coord(0, 0, 0));
  ASSERT_NE(Access::child(*root, 1), nullptr);
  EXPECT_EQ(Access::weight(*Access::child(*root, 1)), 5);
}

// A 2D layout gets a root whose z-interval is inverted; all nodes lie at z = 0.
TEST_F(InsertTest, InvertedZIntervalUsesOnlyLowZOctants) {
  auto root = makeRoot(Coord(-10, -10, 100000), Coord(10, 10, -100000));
  for (int i = 0; i < 200; ++i) {
    const float x = std::sin(i * 1.7f) * 9, y = std::cos(i * 2.3f) * 9;
    root->addNode(newNode(1 + i % 3), Coord(x, y, 0), 0);
  }
  // Two nodes at one point force a chain down to depth 7, so the walk below also meets a bottom
  // list.
  root->addNode(newNode(1), Coord(1, 1, 0), 0);
  root->addNode(newNode(1), Coord(1, 1, 0), 0);

  EXPECT_EQ((Access::minPos(*root).z() + Access::maxPos(*root).z()) / 2, 0);
  // The width comes from x and y, 10 - (-10); the inverted z-interval does not enter into it.
  EXPECT_EQ(root->width(), 20);
  unsigned cells = 0;
  auto check = [&](auto &&self, const OctTree &cell, unsigned depth) -> void {
    ++cells;
    if (depth > 0) {
      // The low half keeps the minimum of 100000 and takes the centre as its maximum, so the
      // centres run 0, 50000, 75000 and so on. They stay above 0, which keeps nodes at z = 0 in
      // the low half at each depth.
      EXPECT_GT((Access::minPos(cell).z() + Access::maxPos(cell).z()) / 2, 0);
    }
    // The walk must stop at depth 7: slots there are list places, so 4 to 7 may be in use, and the
    // leaves' boxes are points with a z centre of 0, which would fail the check above.
    if (depth == 7 || !Access::hasTable(cell)) return;
    for (unsigned slot = 4; slot < 8; ++slot) EXPECT_EQ(Access::child(cell, slot), nullptr);
    for (unsigned slot = 0; slot < 4; ++slot)
      if (const OctTree *c = Access::child(cell, slot)) self(self, *c, depth + 1);
  };
  check(check, *root, 0);
  // Guards against a walk that ends early and so passes without having checked much.
  EXPECT_GT(cells, 200u);
}

} // namespace
