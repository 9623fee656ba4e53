// Placing a finer level from its clusters: lone members take their
// cluster's place, fixed nodes their start, nodes of few arcs follow their
// neighbours' clusters, others stay near their own, on any thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <tbb/task_arena.h>
#include <vector>

#include <LinLogMultilevel/LevelProlongation.h>

#include "LevelFixture.h"

namespace {

using linlog::LevelProlongation;

// Clusters A = {0, 1}, B = {2}, C = {3, 4} (3 fixed), D = {5, 6}, E = {7};
// node 5 has six arcs, every other node at most two.
struct Hierarchy {
  linlog::LevelGraph fine = levelOf(8, {{0, 1, 1}, {1, 2, 1}, {3, 4, 1}, {5, 6, 1}, {5, 7, 1},
                                        {5, 0, 1}, {5, 2, 1}, {5, 3, 1}, {5, 4, 1}});
  // Coarse edges of lengths 10, 10 and 10 at `coarsePos`.
  linlog::LevelGraph coarse = levelOf(5, {{0, 1, 1}, {2, 3, 1}, {3, 4, 1}});
  std::vector<std::uint32_t> parent{0, 0, 1, 2, 2, 3, 3, 4};
  std::vector<double> coarsePos{0, 0, 10, 0, 0, 10, 10, 10, 20, 10};
  std::vector<double> fineStart = std::vector<double>(16, -5.0);

  Hierarchy() {
    fine.fixed[3] = 1;
    fineStart[6] = fineStart[7] = 3;
  }

  std::vector<double> place(int threads) const {
    std::vector<double> pos;
    tbb::task_arena(threads).execute([&] {
      LevelProlongation::place({fine, coarse, parent, fineStart, 2, 7, 1}, coarsePos, pos);
    });
    return pos;
  }
};

double distance(const std::vector<double> &pos, std::uint32_t u, double x, double y) {
  return std::hypot(pos[2 * u] - x, pos[2 * u + 1] - y);
}

TEST(LevelProlongation, RadiusIsATenthOfTheMeanEdgeLength) {
  const Hierarchy h;
  EXPECT_DOUBLE_EQ(LevelProlongation::offsetRadius(h.coarse, h.coarsePos, 2), 1.0);
  // Without edges: a tenth of the box's side over the square root of the node count.
  EXPECT_DOUBLE_EQ(LevelProlongation::offsetRadius(levelOf(4, {}), {0, 0, 20, 0, 0, 5, 1, 1}, 2),
                   0.1 * 20 / 2);
  EXPECT_EQ(LevelProlongation::offsetRadius(levelOf(1, {}), {3, 3}, 2), 1.0);
}

TEST(LevelProlongation, PlacesEachKindOfNode) {
  const Hierarchy h;
  const std::vector<double> pos = h.place(1);
  const double reach = std::sqrt(2.0); // the offset, at most the radius (1) on each axis
  // Alone in their clusters: exactly there.
  EXPECT_EQ(pos[4], 10);
  EXPECT_EQ(pos[5], 0);
  EXPECT_EQ(pos[14], 20);
  EXPECT_EQ(pos[15], 10);
  // Fixed: at its start.
  EXPECT_EQ(pos[6], 3);
  EXPECT_EQ(pos[7], 3);
  // Two arcs each, one inside the cluster: halfway to the other cluster.
  EXPECT_LE(distance(pos, 0, 5, 5), reach);  // A towards D
  EXPECT_LE(distance(pos, 1, 5, 0), reach);  // A towards B
  EXPECT_LE(distance(pos, 4, 5, 10), reach); // C towards D
  // Six arcs: near its own cluster; its one arc inside keeps the other there.
  EXPECT_LE(distance(pos, 5, 10, 10), reach);
  EXPECT_LE(distance(pos, 6, 10, 10), reach);
  EXPECT_GT(distance(pos, 5, pos[12], pos[13]), 0);
}

TEST(LevelProlongation, SameOnAnyThreadCount) {
  const Hierarchy h;
  EXPECT_EQ(h.place(1), h.place(4));
}

} // namespace
