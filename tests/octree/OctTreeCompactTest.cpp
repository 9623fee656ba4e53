// Compaction moves a tree's cells and child tables into walk order and
// changes nothing else: the compacted tree equals the one it was, bit for
// bit, and goes on behaving alike under the engine's moves.
#include "OctTreeFixture.h"
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using vlt::Coord;

struct CompactCase {
  const char *name;
  bool is3D;
};
void PrintTo(const CompactCase &c, std::ostream *out) { *out << c.name; }

class CompactTest : public OctTreeFixture, public ::testing::WithParamInterface<CompactCase> {
protected:
  static constexpr unsigned NODES = 5000;
  // Nodes at one point, so that a bottom list doubles past 8 slots.
  static constexpr unsigned CLUSTER = 40;

  void SetUp() override {
    const bool is3D = GetParam().is3D;
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> coordinate(0, 1024);
    std::uniform_int_distribution<int> degree(0, 12);
    for (unsigned i = 0; i < NODES; ++i) {
      // Weight 0 for about one node in thirteen: such nodes stay out of the tree.
      newNode(degree(random));
      const float x = coordinate(random), y = coordinate(random);
      positions.emplace_back(x, y, is3D ? coordinate(random) : 0.0f);
    }
    for (unsigned i = 0; i < CLUSTER; ++i) positions[i * 97] = Coord(300.25f, 700.5f, 0);
    // As the engine makes the box: the extent doubled, in 2D an inverted z-range.
    minPos = is3D ? Coord(-512, -512, -512) : Coord(-512, -512, 100000);
    maxPos = is3D ? Coord(1536, 1536, 1536) : Coord(1536, 1536, -100000);
  }

  std::unique_ptr<OctTree> build() {
    auto root = makeRoot(minPos, maxPos);
    for (unsigned i = 0; i < NODES; ++i) root->addNode(vlt::node(i), positions[i], 0);
    return root;
  }

  /// Moves every node as a node step does: out at its position, in at a new one.
  void moveAll(OctTree &a, OctTree &b, std::uint32_t seed, float reach) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> step(-reach, reach);
    const unsigned dims = GetParam().is3D ? 3 : 2;
    for (unsigned i = 0; i < NODES; ++i) {
      Coord next = positions[i];
      for (unsigned d = 0; d < dims; ++d) next[d] += step(random);
      for (OctTree *root : {&a, &b}) {
        root->removeNode(vlt::node(i), positions[i], 0);
        root->addNode(vlt::node(i), next, 0);
      }
      positions[i] = next;
    }
  }

  static std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

  /// Every field of every cell, bit for bit, and the same occupied slots.
  static void expectSameTree(const OctTree &a, const OctTree &b, const std::string &path = "r") {
    SCOPED_TRACE(path);
    ASSERT_EQ(Access::isLeaf(a), Access::isLeaf(b));
    ASSERT_EQ(Access::firstNode(a), Access::firstNode(b));
    ASSERT_EQ(Access::maxDepth(a), Access::maxDepth(b));
    ASSERT_EQ(Access::maxChildren(a), Access::maxChildren(b));
    ASSERT_EQ(Access::node(a), Access::node(b));
    ASSERT_EQ(Access::childCount(a), Access::childCount(b));
    ASSERT_EQ(std::bit_cast<std::uint64_t>(Access::weight(a)),
              std::bit_cast<std::uint64_t>(Access::weight(b)));
    for (unsigned d = 0; d < 3; ++d) {
      ASSERT_EQ(bits(Access::position(a)[d]), bits(Access::position(b)[d])) << "axis " << d;
      ASSERT_EQ(bits(Access::minPos(a)[d]), bits(Access::minPos(b)[d])) << "axis " << d;
      ASSERT_EQ(bits(Access::maxPos(a)[d]), bits(Access::maxPos(b)[d])) << "axis " << d;
    }
    ASSERT_EQ(Access::hasTable(a), Access::hasTable(b));
    for (unsigned slot = 0; Access::hasTable(a) && slot < Access::maxChildren(a); ++slot) {
      const OctTree *childA = Access::child(a, slot);
      const OctTree *childB = Access::child(b, slot);
      ASSERT_EQ(childA == nullptr, childB == nullptr) << "slot " << slot;
      if (childA != nullptr) expectSameTree(*childA, *childB, path + "/" + std::to_string(slot));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  /// The cells below `cell` in the order compaction lays them out: a cell's
  /// children side by side, then the families below each child in turn.
  static void walkOrder(const OctTree &cell, std::vector<const OctTree *> &order) {
    const std::size_t first = order.size();
    for (unsigned slot = 0; Access::hasTable(cell) && slot < Access::maxChildren(cell); ++slot)
      if (const OctTree *child = Access::child(cell, slot)) order.push_back(child);
    const std::size_t last = order.size();
    for (std::size_t k = first; k < last; ++k) walkOrder(*order[k], order);
  }

  std::vector<Coord> positions;
  Coord minPos, maxPos;
};

TEST_P(CompactTest, LeavesTheTreeAsItWasAndItsMovesAlike) {
  auto plain = build();
  auto compacted = build();
  const std::size_t bytes = OctTree::arenaBytesInUse();
  compacted->compact();
  // The old blocks are all given back.
  EXPECT_EQ(OctTree::arenaBytesInUse(), bytes);
  expectSameTree(*plain, *compacted);

  // Small steps, then steps that empty cells and make new chains; then once
  // more after compacting a tree that moves have changed.
  moveAll(*plain, *compacted, 1, 3);
  expectSameTree(*plain, *compacted);
  moveAll(*plain, *compacted, 2, 200);
  expectSameTree(*plain, *compacted);
  compacted->compact();
  expectSameTree(*plain, *compacted);
  moveAll(*plain, *compacted, 3, 50);
  expectSameTree(*plain, *compacted);
}

TEST_P(CompactTest, LaysCellsOutInWalkOrder) {
  auto root = build();
  root->compact();
  std::vector<const OctTree *> order;
  walkOrder(*root, order);
  ASSERT_GT(order.size(), NODES);
  // Cells follow one another in memory; the order breaks only where a new
  // 64 KiB chunk of the pool begins.
  std::size_t breaks = 0;
  for (std::size_t k = 1; k < order.size(); ++k) breaks += order[k] != order[k - 1] + 1;
  const std::size_t chunks = order.size() * sizeof(OctTree) / (64 << 10) + 1;
  EXPECT_LE(breaks, chunks);
}

INSTANTIATE_TEST_SUITE_P(Octree, CompactTest,
                         ::testing::Values(CompactCase{"TwoDimensional", false},
                                           CompactCase{"ThreeDimensional", true}),
                         [](const auto &info) { return std::string(info.param.name); });

class CompactSmallTest : public OctTreeFixture {};

// A root without a table, one that holds a single leaf, and one that a
// removal has cleared: compaction has nothing to move or moves the one leaf.
TEST_F(CompactSmallTest, EmptyAndTinyTreesStayUsable) {
  const vlt::node a = newNode(2);
  const vlt::node b = newNode(3);
  auto root = makeRoot();
  root->compact();
  EXPECT_FALSE(Access::hasTable(*root));

  root->addNode(a, Coord(1, 1, 1), 0);
  root->compact();
  ASSERT_EQ(Access::childCount(*root), 1u);
  const OctTree *leaf = Access::child(*root, 7);
  ASSERT_NE(leaf, nullptr);
  EXPECT_TRUE(Access::isLeaf(*leaf));
  EXPECT_EQ(Access::node(*leaf), a);
  EXPECT_EQ(Access::weight(*leaf), 2);

  root->removeNode(a, Coord(1, 1, 1), 0);
  root->compact();
  EXPECT_FALSE(Access::hasTable(*root));
  root->addNode(b, Coord(-1, -1, -1), 0);
  EXPECT_EQ(Access::weight(*root), 3);
  EXPECT_EQ(Access::childCount(*root), 1u);
}

} // namespace
