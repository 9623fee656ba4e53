// After random insertions and removals, every cell agrees with the leaves below it.
#include "OctTreeFixture.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {

using vlt::Coord;

// Walks a whole tree recursively and compares the weight, barycentre, boxes and child counts
// stored in its cells with values summed up from the leaves. The random test mixes insertions with
// removals, keeps its own list of live nodes and runs the walk at intervals; `leavesOf` carries
// the leaf counts from the walk back to that test. The second test builds and prunes trees on two
// threads at once, then compares final weights and arena use.
class InvariantTest : public OctTreeFixture {
protected:
  struct Totals {
    double weight = 0;
    double moment[3] = {0, 0, 0};
  };

  // Position tolerance: barycentres are stored as floats and updated in place.
  static constexpr double POSITION_TOLERANCE = 1e-3;

  /// Checks `cell` and its subtree; returns the totals of the leaves below it.
  Totals check(const OctTree &cell, unsigned depth) {
    Totals totals;
    if (Access::isLeaf(cell)) {
      EXPECT_FALSE(Access::hasTable(cell));
      EXPECT_EQ(Access::childCount(cell), 0u);
      EXPECT_EQ(Access::weight(cell), weights.getNodeValue(cell.getNode()));
      ++leavesOf[cell.getNode().id];
      totals.weight = Access::weight(cell);
      for (unsigned d = 0; d < 3; ++d) totals.moment[d] = totals.weight * Access::position(cell)[d];
      return totals;
    }
    EXPECT_EQ(Access::childCount(cell), Access::occupiedSlots(cell));
    for (unsigned slot = 0; Access::hasTable(cell) && slot < Access::maxChildren(cell); ++slot) {
      const OctTree *child = Access::child(cell, slot);
      if (child == nullptr) continue;
      // Cells at depth 7 hold a packed list of leaves, so slot numbers there give the place in the
      // list; above that depth the slot number is the octant.
      if (depth == 7) {
        EXPECT_LT(slot, Access::childCount(cell)) << "gap in a bottom list";
        EXPECT_EQ(Access::minPos(*child), Access::position(*child));
        EXPECT_EQ(Access::maxPos(*child), Access::position(*child));
      } else {
        expectOctantBox(cell, slot, *child);
      }
      const Totals sub = check(*child, depth + 1);
      totals.weight += sub.weight;
      for (unsigned d = 0; d < 3; ++d) totals.moment[d] += sub.moment[d];
    }
    // Exact comparison works because the random test uses whole weights from 1 to 10, whose sums a
    // double holds without rounding.
    EXPECT_EQ(Access::weight(cell), totals.weight) << "depth " << depth;
    if (depth > 0) {
      EXPECT_GT(Access::weight(cell), 0) << "an emptied cell was kept";
    }
    // An emptied root has zero total weight and keeps its last position, so there is no barycentre
    // to compare and the division is skipped.
    if (totals.weight > 0) {
      for (unsigned d = 0; d < 3; ++d) {
        const double error = std::abs(Access::position(cell)[d] - totals.moment[d] / totals.weight);
        EXPECT_LE(error, POSITION_TOLERANCE) << "depth " << depth << " axis " << d;
      }
    }
    return totals;
  }

  // Bit d of the slot picks the upper half on axis d. For a parent from -64 to 64, slot 5 (binary
  // 101) gives x and z from 0 to 64 and y from -64 to 0.
  static void expectOctantBox(const OctTree &parent, unsigned slot, const OctTree &child) {
    for (unsigned d = 0; d < 3; ++d) {
      const float centre = (Access::minPos(parent)[d] + Access::maxPos(parent)[d]) / 2;
      const bool high = slot & (1u << d);
      EXPECT_EQ(Access::minPos(child)[d], high ? centre : Access::minPos(parent)[d]);
      EXPECT_EQ(Access::maxPos(child)[d], high ? Access::maxPos(parent)[d] : centre);
    }
  }

  std::map<unsigned, unsigned> leavesOf;
};

TEST_F(InvariantTest, RandomInsertionsAndRemovalsKeepMeasuresExact) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<float> coordinate(-60, 60);
  std::uniform_int_distribution<int> degree(1, 10);
  // Some nodes share a few points, so bottom lists grow past 16 and shrink.
  const Coord hotspots[] = {{1, 1, 1}, {-20.5f, 3, 7}, {40, -40, 0}};

  const std::size_t before = OctTree::arenaBytesInUse();
  auto root = makeRoot(Coord(-64, -64, -64), Coord(64, 64, 64));
  struct Entry {
    vlt::node n;
    Coord pos;
  };
  std::vector<Entry> live;
  for (int step = 0; step < 900; ++step) {
    // Fewer than 20 live nodes force an insertion and 300 force a removal; in between, about three
    // draws in five insert, so the tree grows while both paths keep running.
    const bool insert = live.size() < 20 || (live.size() < 300 && random() % 5 < 3);
    if (insert) {
      Coord pos(coordinate(random), coordinate(random), coordinate(random));
      if (random() % 4 == 0) pos = hotspots[random() % 3];
      const vlt::node n = newNode(degree(random));
      root->addNode(n, pos, 0);
      // The position is kept because removal finds the leaf by following it.
      live.push_back({n, pos});
    } else {
      const std::size_t k = random() % live.size();
      root->removeNode(live[k].n, live[k].pos, 0);
      live[k] = live.back();
      live.pop_back();
    }
    if (step % 100 == 99) {
      SCOPED_TRACE(step);
      leavesOf.clear();
      check(*root, 0);
      // The size is compared first, since `operator[]` in the next loop adds a zero entry for an
      // id that is missing.
      EXPECT_EQ(leavesOf.size(), live.size());
      for (const Entry &e : live) EXPECT_EQ(leavesOf[e.n.id], 1u) << e.n.id;
    }
  }

  for (const Entry &e : live) root->removeNode(e.n, e.pos, 0);
  EXPECT_EQ(Access::weight(*root), 0);
  EXPECT_FALSE(Access::hasTable(*root));
  // What remains is the root cell itself, as `before` was read ahead of its creation.
  EXPECT_EQ(OctTree::arenaBytesInUse(), before + sizeof(OctTree));
}

// Each thread has its own pool: trees built at the same time on two threads
// never share blocks, and a thread's chunks are released when it ends.
TEST_F(InvariantTest, ThreadsBuildTreesIndependently) {
  for (int i = 0; i < 2000; ++i) newNode(1 + i % 4);
  auto work = [this](float offset, double &weight, std::size_t &leftover) {
    for (int round = 0; round < 20; ++round) {
      auto root = makeRoot(Coord(-64, -64, -64), Coord(64, 64, 64));
      for (unsigned i = 0; i < 2000; ++i)
        root->addNode(vlt::node(i), Coord(std::fmod(i * 0.37f + offset, 60), i % 7, -float(i % 11)),
                      0);
      for (unsigned i = 0; i < 1000; ++i)
        root->removeNode(vlt::node(i),
                         Coord(std::fmod(i * 0.37f + offset, 60), i % 7, -float(i % 11)), 0);
      weight = Access::weight(*root);
    }
    // Read on the worker itself, because the count belongs to the calling thread's pool; the last
    // round's root is already destroyed here.
    leftover = OctTree::arenaBytesInUse();
  };
  double weightA = 0, weightB = 0;
  std::size_t leftoverA = 1, leftoverB = 1;
  std::thread a(work, 0.0f, std::ref(weightA), std::ref(leftoverA));
  std::thread b(work, 13.0f, std::ref(weightB), std::ref(leftoverB));
  a.join();
  b.join();
  double expected = 0;
  // Nodes 1000 to 1999 stay in the tree: 250 of each weight from 1 to 4, so 2500.
  for (unsigned i = 1000; i < 2000; ++i) expected += 1 + i % 4;
  EXPECT_EQ(weightA, expected);
  EXPECT_EQ(weightB, expected);
  EXPECT_EQ(leftoverA, 0u);
  EXPECT_EQ(leftoverB, 0u);
}

} // namespace
