// Removal: measures along the path, deletion of emptied cells, diagnostics.
#include "OctTreeFixture.h"

namespace {

using vlt::Coord;
using RemoveTest = OctTreeFixture;

// Removes nodes from small trees and checks what is left: weights and barycentres along the path,
// the lists in bottom cells, the arena's byte count and the text written to stderr. Removal is led
// by the position passed in, and the weight comes off the cells passed on the way down before the
// leaf is found, so a failed removal leaves reduced weights behind. Byte counts are taken before
// the root is made, so its own size has to be added while it lives.
TEST_F(RemoveTest, RemovingTheOnlyNodeClearsTheRoot) {
  const std::size_t before = OctTree::arenaBytesInUse();
  auto root = makeRoot();
  const vlt::node n = newNode(2);
  root->addNode(n, Coord(1, 1, -1), 0);
  root->removeNode(n, Coord(1, 1, -1), 0);
  EXPECT_EQ(Access::weight(*root), 0);
  EXPECT_FALSE(Access::hasTable(*root));
  EXPECT_EQ(Access::childCount(*root), 0u);
  // Emptying the root keeps its old position; the insertion below must replace that position, not
  // average with it.
  EXPECT_EQ(Access::position(*root), Coord(1, 1, -1));
  EXPECT_EQ(OctTree::arenaBytesInUse(), before + sizeof(OctTree));

  root->addNode(n, Coord(-1, -1, -1), 0);
  EXPECT_EQ(Access::position(*root), Coord(-1, -1, -1));
  EXPECT_EQ(Access::occupiedSlots(*root), 1u);
  EXPECT_NE(Access::child(*root, 0), nullptr);
}

TEST_F(RemoveTest, RemovingOneOfTwoLeavesTheOther) {
  auto root = makeRoot();
  const vlt::node a = newNode(1), b = newNode(3);
  root->addNode(a, Coord(-1, -1, -1), 0);
  root->addNode(b, Coord(1, 0.5f, 1.5f), 0);
  root->removeNode(a, Coord(-1, -1, -1), 0);
  EXPECT_EQ(Access::child(*root, 0), nullptr);
  EXPECT_EQ(Access::childCount(*root), 1u);
  EXPECT_EQ(Access::weight(*root), 3);
  // The barycentre is worked back in floating point, so a small error is allowed. In x it goes
  // from (-1 + 3) / 4 = 0.5 to (0.5 * 4 + 1) / 3 = 1.
  for (unsigned d = 0; d < 3; ++d)
    EXPECT_NEAR(Access::position(*root)[d], Coord(1, 0.5f, 1.5f)[d], 1e-6);
}

TEST_F(RemoveTest, RemovingOneOfTwoCoincidentNodesKeepsTheChain) {
  auto root = makeRoot();
  const Coord p(0.5f, 0.5f, 0.5f);
  const vlt::node a = newNode(1), b = newNode(1);
  root->addNode(a, p, 0);
  root->addNode(b, p, 0);
  root->removeNode(a, p, 0);
  // The cells above the bottom stay as links with one child; they are not merged when one of the
  // two leaves goes.
  for (unsigned depth = 0; depth < 7; ++depth) {
    EXPECT_EQ(Access::childCount(descend(*root, depth)), 1u) << depth;
    EXPECT_EQ(Access::weight(descend(*root, depth)), 1) << depth;
  }
  const OctTree &bottom = descend(*root, 7);
  EXPECT_EQ(Access::childCount(bottom), 1u);
  // b moves from slot 1 to slot 0, since a bottom list has no gaps.
  EXPECT_EQ(Access::child(bottom, 0)->getNode(), b);
  EXPECT_EQ(Access::child(bottom, 1), nullptr);
}

TEST_F(RemoveTest, MiddleOfThreeShiftsTheListDown) {
  auto root = makeRoot();
  const Coord p(-0.5f, 1, 0);
  const vlt::node a = newNode(1), b = newNode(1), c = newNode(1);
  for (vlt::node n : {a, b, c}) root->addNode(n, p, 0);
  root->removeNode(b, p, 0);
  const OctTree &bottom = descend(*root, 7);
  EXPECT_EQ(Access::childCount(bottom), 2u);
  EXPECT_EQ(Access::child(bottom, 0)->getNode(), a);
  EXPECT_EQ(Access::child(bottom, 1)->getNode(), c);
  EXPECT_EQ(Access::child(bottom, 2), nullptr);
  EXPECT_EQ(Access::weight(*root), 2);

  root->addNode(b, p, 0);
  // `bottom` still refers to a live cell because two leaves kept it from being deleted; the new
  // leaf is appended after them.
  EXPECT_EQ(Access::child(bottom, 2)->getNode(), b);
}

TEST_F(RemoveTest, DeletingTheWholeTreeEmptiesTheArena) {
  const std::size_t before = OctTree::arenaBytesInUse();
  auto root = makeRoot();
  for (int i = 0; i < 40; ++i) root->addNode(newNode(1), Coord(1, 1, 1), 0);
  for (int i = 0; i < 40; ++i)
    root->addNode(newNode(2), Coord(i * 0.09f - 1.8f, 0.1f * i, -0.1f), 0);
  // Shows that the count really moves: 80 leaves plus the inner cells and tables need more than 80
  // cells' worth of bytes.
  EXPECT_GT(OctTree::arenaBytesInUse(), before + 80 * sizeof(OctTree));
  root.reset();
  EXPECT_EQ(OctTree::arenaBytesInUse(), before);
}

// Each case removes a node that is not where its position leads.
TEST_F(RemoveTest, MissingNodeReportsAndKeepsThePathReduced) {
  const Coord p(1, 1, 1);
  // In the first case three leaves sit in a table of eight, so the search meets five null slots
  // and then the end at 8. In the second the octant below the root is empty and the search stops
  // there.
  const struct {
    const char *name;
    Coord removeAt;
    const char *message;
    double rootWeight;
  } cases[] = {
      {"absent from a bottom list", p,
       "this part of the tree is null\nthis part of the tree is null\nthis part of the tree is "
       "null\nthis part of the tree is null\nthis part of the tree is null\n"
       "we're stopping at the end of the table: 8\n"
       "assert: removing a non existant node in the tree\n",
       2},
      {"empty octant", Coord(-1, -1, -1),
       "assert: the selected child it is not supposed to be NULL!\n", 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto root = makeRoot();
    for (int i = 0; i < 3; ++i) root->addNode(newNode(1), p, 0);
    const vlt::node stranger = newNode(1);
    testing::internal::CaptureStderr();
    root->removeNode(stranger, c.removeAt, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(Access::weight(*root), c.rootWeight);
    const OctTree &bottom = descend(*root, 7);
    EXPECT_EQ(Access::childCount(bottom), 3u);
    // In the list case the weight came off all the way down, leaving 3 - 1 = 2 beside three
    // leaves; in the octant case the root alone lost it.
    EXPECT_EQ(Access::weight(bottom), c.removeAt == p ? 2 : 3);
  }
}

TEST_F(RemoveTest, EmptiedBottomCellReportsItsCount) {
  // A bottom cell whose leaves are gone but whose weight stayed above zero.
  const vlt::node heavy = newNode(3), light = newNode(1);
  OctTree bottom(heavy, Coord(1, 1, 1), Coord(0, 0, 0), Coord(2, 2, 2), &weights, false);
  testing::internal::CaptureStderr();
  // Taking 1 from 3 leaves 2, so the cell is not cleared as empty and its count of 0 is reported
  // instead.
  bottom.removeNode(light, Coord(1, 1, 1), 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "assert ChildCount <= 0: 0\n");
  EXPECT_EQ(Access::weight(bottom), 2);
}

TEST_F(RemoveTest, ZeroWeightRemovalChangesNothing) {
  auto root = makeRoot();
  const vlt::node n = newNode(1);
  root->addNode(n, Coord(1, 1, 1), 0);
  // The weight is looked up at removal time, so a value of 0 turns the call into a no-op: the leaf
  // and the total stay.
  weights.setNodeValue(n, 0);
  testing::internal::CaptureStderr();
  root->removeNode(n, Coord(1, 1, 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Access::weight(*root), 1);
  EXPECT_EQ(Access::childCount(*root), 1u);
}

} // namespace
