// "Overlap Removal" through the host's registry: afterwards no two discs
// (or boxes) overlap (checked over every pair), fixed nodes stay, a drawing
// without overlaps is left alone, and bad inputs are refused with a clear
// message.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "AdjustmentScene.h"

namespace {

struct Crowd {
  const char *name;
  std::function<void(AdjustmentScene &)> build;
  double margin = 0;
  bool boxes = false; ///< the nodes as AdjustmentScene::makeBoxes makes them
};

void cluster(AdjustmentScene &s, double cx, double cy, unsigned count, double spread, double r,
             unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> offset(0, spread);
  for (unsigned i = 0; i < count; ++i) s.add(cx + offset(rng), cy + offset(rng), r);
}

const Crowd crowds[] = {
    {"AllOnOnePoint",
     [](AdjustmentScene &s) {
       for (int i = 0; i < 60; ++i) s.add(3, -2, 1);
     }},
    {"LineOfEqualPoints",
     [](AdjustmentScene &s) {
       for (int i = 0; i < 40; ++i) s.add(0.5 * (i / 4), 0, 1); // four on each point
     }},
    {"TwoDenseClusters",
     [](AdjustmentScene &s) {
       cluster(s, 0, 0, 150, 0.5, 0.3, 1);
       cluster(s, 6, 1, 150, 0.5, 0.3, 2);
     }},
    {"FixedNodesBetweenMovers",
     [](AdjustmentScene &s) {
       for (int i = 0; i < 10; ++i) s.add(i * 1.0, 0, 1, true); // a fixed row, itself overlapping
       for (int i = 0; i < 30; ++i) s.add(0.3 * i, 0.1 * (i % 3), 0.8);
     }},
    {"FixedNodeOnTheCrowd",
     [](AdjustmentScene &s) {
       s.add(0, 0, 2, true);
       for (int i = 0; i < 25; ++i) s.add(0, 0, 0.5);
     }},
    {"ZeroSizesWithAMargin", [](AdjustmentScene &s) { cluster(s, 0, 0, 100, 0.2, 0, 3); }, 0.1},
    {"HugeSizes", [](AdjustmentScene &s) { cluster(s, 0, 0, 80, 1, 1e5, 4); }},
    {"MixedSizes",
     [](AdjustmentScene &s) {
       cluster(s, 0, 0, 120, 1, 0.1, 5);
       s.add(0, 0, 50);
       s.add(0.5, 0.5, 5);
     },
     0.05},
};

/// The crowds again, every node a box.
std::vector<Crowd> boxed(const Crowd (&discs)[std::size(crowds)]) {
  std::vector<Crowd> boxes(std::begin(discs), std::end(discs));
  for (Crowd &crowd : boxes) crowd.boxes = true;
  return boxes;
}

class OverlapRemovalCrowds : public testing::TestWithParam<Crowd> {};

TEST_P(OverlapRemovalCrowds, NoNodesOverlapAndFixedNodesStay) {
  ASSERT_EQ(adjustmentLoadErrors(), "");
  AdjustmentScene s;
  GetParam().build(s);
  if (GetParam().boxes) s.makeBoxes();
  s.parameters.set("margin", static_cast<float>(GetParam().margin));
  ASSERT_TRUE(s.run("Overlap Removal")) << s.progress.getErrorMessage();
  EXPECT_EQ(s.firstOverlap(GetParam().margin), "");
  for (unsigned v = 0; v < s.graph.nodeCount(); ++v) {
    EXPECT_TRUE(std::isfinite(s.after(v).x()) && std::isfinite(s.after(v).y())) << v;
    if (s.fixed.getNodeValue(vlt::node(v))) {
      EXPECT_EQ(s.after(v), s.before(v)) << v;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OverlapRemovalCrowds, testing::ValuesIn(crowds),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Boxes, OverlapRemovalCrowds, testing::ValuesIn(boxed(crowds)),
                         [](const auto &info) { return std::string(info.param.name); });

// Nothing overlaps: nothing moves, not even by rounding; z is kept.
TEST(OverlapRemoval, DrawingWithoutOverlapsIsUnchanged) {
  AdjustmentScene s;
  for (int i = 0; i < 30; ++i) s.add(std::cos(i) * 10 + i, std::sin(i) * 3 * i, 0.2);
  ASSERT_TRUE(s.run("Overlap Removal")) << s.progress.getErrorMessage();
  for (unsigned v = 0; v < s.graph.nodeCount(); ++v) EXPECT_EQ(s.after(v), s.before(v)) << v;
}

// Two overlapping discs part along their line and by about as much as
// needed: the order of the nodes along it is kept, the pair ends near touching.
TEST(OverlapRemoval, PairPartsAlongItsLineByWhatItNeeds) {
  AdjustmentScene s;
  s.add(0, 0, 1);
  s.add(1, 0.5, 1);
  ASSERT_TRUE(s.run("Overlap Removal")) << s.progress.getErrorMessage();
  const vlt::Coord a = s.after(0), b = s.after(1);
  EXPECT_LT(a.x(), b.x());
  EXPECT_LT(a.y(), b.y());
  const double apart = std::hypot(b.x() - a.x(), b.y() - a.y());
  EXPECT_GE(apart, 2.0);
  EXPECT_LE(apart, 2.15);
}

// Two boxes part by Gansner and Hu's factor for rectangles, the smaller of
// those along x and y: these two, 1 apart across and 0.25 up, overlap by a
// factor 4 across and 8 up, so they end about 4 apart across, with their
// direction kept, and still overlapping up.
TEST(OverlapRemoval, BoxesPartAlongTheAxisThatPartsThemFirst) {
  AdjustmentScene s;
  s.add(0, 0);
  s.add(1, 0.25);
  s.boxes = true;
  for (unsigned v : {0u, 1u}) {
    s.halfWidth.setNodeValue(vlt::node(v), 2);
    s.halfHeight.setNodeValue(vlt::node(v), 1);
  }
  ASSERT_TRUE(s.run("Overlap Removal")) << s.progress.getErrorMessage();
  const double across = s.after(1).x() - s.after(0).x(), up = s.after(1).y() - s.after(0).y();
  EXPECT_GE(across, 4.0);
  EXPECT_LE(across, 4.3);
  EXPECT_NEAR(up / across, 0.25, 0.02);
}

TEST(OverlapRemoval, SameResultForAnyThreadCount) {
  std::vector<vlt::Coord> first;
  for (unsigned threads : {1u, 3u, 0u}) {
    AdjustmentScene s;
    cluster(s, 0, 0, 3000, 2, 0.1, 9);
    s.parameters.set("threads", threads);
    ASSERT_TRUE(s.run("Overlap Removal")) << s.progress.getErrorMessage();
    std::vector<vlt::Coord> positions(s.result.nodeValues().begin(), s.result.nodeValues().end());
    if (first.empty()) first = positions;
    EXPECT_EQ(positions, first) << threads << " threads";
  }
}

TEST(OverlapRemoval, StopKeepsPositionsAndCancelFails) {
  for (vlt::ProgressState answer : {vlt::VLT_STOP, vlt::VLT_CANCEL}) {
    AdjustmentScene s;
    cluster(s, 0, 0, 200, 0.2, 0.3, 11);
    s.progress.answerAt(2, answer);
    const bool done = s.run("Overlap Removal");
    EXPECT_EQ(done, answer == vlt::VLT_STOP) << s.progress.getErrorMessage();
    for (unsigned v = 0; done && v < s.graph.nodeCount(); ++v)
      EXPECT_TRUE(std::isfinite(s.after(v).x()));
  }
}

TEST(OverlapRemoval, BadInputsAreRefusedWithTheirReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<BadInput> cases{
      {[](AdjustmentScene &s) { s.parameters.set("margin", -1.0f); },
       "\"margin\" must be a finite number, 0 or more, not -1.000000"},
      {[](AdjustmentScene &s) { s.start.setNodeValue(vlt::node(2), vlt::Coord(0, 0, 1)); },
       "Overlap Removal works on 2D layouts, and node 2 has z = 1.000000"},
      {[nan](AdjustmentScene &s) { s.start.setNodeValue(vlt::node(1), vlt::Coord(nan, 0)); },
       "node 1 has no finite position in the layout"},
  };
  cases.insert(cases.end(), badShapes().begin(), badShapes().end());
  for (const BadInput &bad : cases) {
    AdjustmentScene s;
    for (int i = 0; i < 3; ++i) s.add(i * 0.1, 0, 1);
    bad.spoil(s);
    EXPECT_FALSE(s.run("Overlap Removal"));
    EXPECT_EQ(s.progress.getErrorMessage(), bad.message);
  }
}

} // namespace
