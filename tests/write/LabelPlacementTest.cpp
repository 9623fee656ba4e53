// Label placement: the preferred side when it is free, the next one when a
// node, the picture's edge, a kept-clear box or an earlier label is in the
// way, and nothing when every position is taken.
#include <gtest/gtest.h>

#include "LabelPlacement.h"

namespace {

struct Case {
  const char *what;
  std::vector<LabelPlacement::Disc> discs; ///< node 0's label is placed last
  std::vector<Box> keepClear;
  /// Node 1's label, placed first, 20 away from its disc.
  std::optional<LabelPlacement::Extent> earlier;
  std::optional<LabelPlacement::Point> expected;
};

TEST(LabelPlacement, TakesTheFirstFreePosition) {
  using Point = LabelPlacement::Point;
  // Labels 40 wide, 8 above and 2 below the baseline, 2 away from the disc;
  // a second ring is 10 further out.
  const LabelPlacement::Extent label{40, 8, 2};
  const Box bounds{0, 0, 200, 100};
  const Case cases[] = {
      {"alone: to the right", {{50, 50, 5}}, {}, {}, Point{57, 53}},
      {"a node on the right: to the left", {{50, 50, 5}, {70, 50, 5}}, {}, {}, Point{3, 53}},
      {"at the picture's right edge: to the left", {{190, 50, 5}}, {}, {}, Point{143, 53}},
      {"left and right taken: above",
       {{50, 50, 5}, {70, 50, 5}, {30, 50, 5}},
       {},
       {},
       Point{30, 41}},
      {"a legend on the right: to the left", {{50, 50, 5}}, {{60, 0, 140, 100}}, {}, Point{3, 53}},
      // Node 1 is too near the edge for its right side, and its label on
      // the left covers node 0's right side.
      {"an earlier label on the right: to the left",
       {{50, 50, 5}, {142, 50, 5}},
       {},
       LabelPlacement::Extent{60, 8, 2},
       Point{3, 53}},
      {"crowded all round: the second ring",
       {{100, 50, 2},
        {108, 50, 3},
        {60, 50, 4},
        {100, 40, 4},
        {100, 60, 4},
        {110, 40, 4},
        {110, 60, 4},
        {90, 40, 4},
        {90, 60, 4}},
       {},
       {},
       Point{114, 53}},
      {"under a larger node: left out", {{100, 50, 5}, {100, 50, 90}}, {}, {}, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LabelPlacement placement(c.discs, bounds, 0, 20);
    for (const Box &box : c.keepClear) placement.keepClear(box);
    if (c.earlier) {
      ASSERT_TRUE(placement.place(1, *c.earlier, 20));
    }
    const auto at = placement.place(0, label, 2);
    ASSERT_EQ(at.has_value(), c.expected.has_value());
    if (!at) continue;
    EXPECT_DOUBLE_EQ(at->x, c.expected->x);
    EXPECT_DOUBLE_EQ(at->y, c.expected->y);
  }
}

} // namespace
