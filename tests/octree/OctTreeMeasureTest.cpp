// Width, height, the printout, and the table size setter.
#include "OctTreeFixture.h"

namespace {

using vlt::Coord;
using MeasureTest = OctTreeFixture;

// Checks the width, height, stderr printout and table size setter of tree cells against worked
// values. Some cases build a single cell through the constructor; others grow a tree from the
// fixture's root and look at its cells through the accessor class. Slot numbers follow from the
// coordinates, with x, y and z as bits 0, 1 and 2, so a node's position decides where its cell is
// looked up.
TEST_F(MeasureTest, WidthIsTheLargestPositiveExtent) {
  // Width is the largest max minus min over the axes, but not less than 0. The third box has
  // extents 2, 6 and -200000 and gives 6, so an inverted axis counts for nothing.
  const struct {
    Coord minPos, maxPos;
    double width;
  } cases[] = {
      {{-2, -1, 0}, {2, 4, 1}, 5},
      {{3, 3, 3}, {3, 3, 3}, 0},
      {{-1, -3, 100000}, {1, 3, -100000}, 6},
      {{5, 5, 5}, {1, 1, 1}, 0},
  };
  for (const auto &c : cases) {
    const OctTree cell(vlt::node(), Coord(), c.minPos, c.maxPos, &weights, true);
    EXPECT_EQ(cell.width(), c.width);
  }
}

TEST_F(MeasureTest, HeightCountsLevelsWhateverTheSlot) {
  auto root = makeRoot();
  EXPECT_EQ(root->getHeight(), 0);
  // Both nodes lie in octant 3 of the root; within it they differ in x only,
  // so that octant cell keeps its two leaves in slots 2 and 3.
  root->addNode(newNode(1), Coord(0.5f, 1.5f, -1.5f), 0);
  EXPECT_EQ(root->getHeight(), 1);
  root->addNode(newNode(1), Coord(1.5f, 1.5f, -1.5f), 0);
  EXPECT_EQ(root->getHeight(), 2);
  const OctTree &octantCell = *Access::child(*root, 3);
  ASSERT_NE(Access::child(octantCell, 2), nullptr);
  ASSERT_NE(Access::child(octantCell, 3), nullptr);
  EXPECT_EQ(octantCell.getHeight(), 1);
  EXPECT_EQ(Access::child(octantCell, 3)->getHeight(), 0);

  // Two nodes at one point share cells down to depth 7, where they are listed as leaves at depth
  // 8. That gives height 8 from the root and 1 from the bottom cell.
  const Coord p(-1, -1, 1);
  root->addNode(newNode(1), p, 0);
  root->addNode(newNode(1), p, 0);
  EXPECT_EQ(root->getHeight(), 8);
  EXPECT_EQ(descend(*Access::child(*root, 4), 6).getHeight(), 1);
}

TEST_F(MeasureTest, HeightOfACellWhoseOnlyChildSitsInSlotSix) {
  auto root = makeRoot();
  root->addNode(newNode(1), Coord(-1, 1, 1), 0);
  // The single child sits at index 6, beyond `childCount`, so a height scan has to cover the whole
  // table.
  ASSERT_NE(Access::child(*root, 6), nullptr);
  EXPECT_EQ(Access::childCount(*root), 1u);
  EXPECT_EQ(root->getHeight(), 1);
}

TEST_F(MeasureTest, PrintTreeOfTwoLeaves) {
  auto root = makeRoot();
  root->addNode(newNode(1), Coord(-1, -1, 0), 0);
  root->addNode(newNode(1), Coord(1, 1, 0), 0);
  testing::internal::CaptureStderr();
  root->printTree(0);
  // O marks the occupied slots 0 and 3, X the empty ones, and p is the barycentre of both leaves.
  // The root holds a default node, whose id prints as the largest 32-bit value.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n[d(0),w(2),n(4294967295),l(0),p(0,0,0),O,X,X,O,X,X,X,X,"
            "\n\t[d(1),w(1),n(0),l(1),p(-1,-1,0),]\n"
            "\n\t[d(1),w(1),n(1),l(1),p(1,1,0),]\n"
            "]\n");
}

TEST_F(MeasureTest, PrintTreeUsesSixSignificantDigitsWhateverTheStreamState) {
  const vlt::node n = newNode(1.0 / 3);
  const OctTree leaf(n, Coord(1234567.0f, -0.000012345f, 0.5f), Coord(), Coord(), &weights, false);
  // With these settings in force the weight would print as 0.33. They are put back before the
  // comparison so that later tests find the stream as usual.
  std::cerr.precision(2);
  std::cerr.setf(std::ios::fixed | std::ios::boolalpha);
  testing::internal::CaptureStderr();
  leaf.printTree(3);
  const std::string printed = testing::internal::GetCapturedStderr();
  std::cerr.precision(6);
  std::cerr.unsetf(std::ios::fixed | std::ios::boolalpha);
  EXPECT_EQ(printed, "\n\t\t\t[d(3),w(0.333333),n(0),l(1),p(1.23457e+06,-1.2345e-05,0.5),]\n");
}

TEST_F(MeasureTest, PrintTreeGoesDownToTheBottomLeaves) {
  auto root = makeRoot();
  root->addNode(newNode(1), Coord(1, 1, 1), 0);
  root->addNode(newNode(1), Coord(1, 1, 1), 0);
  testing::internal::CaptureStderr();
  root->printTree(0);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("\n\t\t\t\t\t\t\t\t[d(8),w(1),n(1),l(1),p(1,1,1),]\n"), std::string::npos);
  EXPECT_EQ(printed.find("[d(9)"), std::string::npos);
}

TEST_F(MeasureTest, SetMaxChildrenNeverStrandsAChild) {
  const Coord p(1, 1, 1);
  // With a table in place, the size asked for is raised to at least 8 and to the number of leaves
  // listed: 1 becomes 8 with 3 leaves, 4 becomes 20 with 20. A full list doubles, so 10 slots
  // become 20 at the eleventh leaf.
  const struct {
    const char *name;
    unsigned before; // leaves listed before the call
    unsigned set;    // the value given
    unsigned after;  // leaves listed after the call
    unsigned slots;  // the table size at the end
  } cases[] = {
      {"larger list before the first leaf", 0, 12, 13, 24},
      {"small list doubles from its size", 0, 2, 3, 4},
      {"zero still grows", 0, 0, 2, 2},
      {"shrinking a table keeps eight slots", 3, 1, 0, 8},
      {"shrinking a long list keeps its leaves", 20, 4, 0, 20},
      {"growing a table keeps its leaves", 3, 10, 8, 20},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A cell used as a bottom cell: depth 7 makes it list its leaves.
    OctTree cell(vlt::node(), p, Coord(0, 0, 0), Coord(2, 2, 2), &weights, true);
    for (unsigned i = 0; i < c.before; ++i) cell.addNode2(newNode(1), p, 7);
    cell.setMaxChildren(c.set);
    for (unsigned i = 0; i < c.after; ++i) cell.addNode2(newNode(1), p, 7);
    const unsigned leaves = c.before + c.after;
    EXPECT_EQ(Access::maxChildren(cell), c.slots);
    EXPECT_EQ(Access::childCount(cell), leaves);
    // Leaves fill the front of the table and the other slots must be null, including those added
    // by growth.
    for (unsigned slot = 0; slot < c.slots; ++slot)
      EXPECT_EQ(Access::child(cell, slot) != nullptr, slot < leaves) << slot;
  }
}

TEST_F(MeasureTest, OctantCellGetsEightSlotsWhateverWasSet) {
  auto root = makeRoot();
  // The value 2 stands until the first child needs a table; octant numbers reach 7, so that table
  // gets eight slots.
  root->setMaxChildren(2);
  EXPECT_EQ(Access::maxChildren(*root), 2u);
  root->addNode(newNode(1), Coord(1, 1, 1), 0);
  root->addNode(newNode(1), Coord(-1, 1, 1), 0);
  EXPECT_EQ(Access::maxChildren(*root), 8u);
  EXPECT_NE(Access::child(*root, 7), nullptr);
  EXPECT_NE(Access::child(*root, 6), nullptr);
}

} // namespace
