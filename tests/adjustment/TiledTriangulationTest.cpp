// The triangulation in tiles that overlap removal runs on large drawings:
// over a few point sets, every Delaunay edge up to the halo's length is
// found, the result does not depend on the thread count, and small sets get
// the whole triangulation.
#include <gtest/gtest.h>

#include <OverlapRemoval/DelaunayEdges.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <tbb/task_arena.h>

namespace {

struct PointSet {
  const char *name;
  unsigned count;
  /// Point k of the set, from a generator seeded per set.
  std::function<std::pair<double, double>(unsigned, std::mt19937 &)> point;
};

const PointSet pointSets[] = {
    {"UniformSquare", 40000,
     [](unsigned, std::mt19937 &rng) {
       std::uniform_real_distribution<double> u(0, 1000);
       return std::pair{u(rng), u(rng)};
     }},
    // A dense cluster beside a sparse spread: tiles of very different sizes.
    {"DenseClusterInSparseField", 30000,
     [](unsigned k, std::mt19937 &rng) {
       std::normal_distribution<double> dense(0, 5);
       std::uniform_real_distribution<double> sparse(-2000, 2000);
       return k % 3 ? std::pair{dense(rng), dense(rng)} : std::pair{sparse(rng), sparse(rng)};
     }},
    // Rows of points on a grid, many of them cocircular.
    {"Grid", 22500, [](unsigned k, std::mt19937 &) { return std::pair{k % 150 * 1.0, k / 150 * 1.0}; }},
    {"SmallSet", 3000,
     [](unsigned, std::mt19937 &rng) {
       std::uniform_real_distribution<double> u(0, 100);
       return std::pair{u(rng), u(rng)};
     }},
};

class TiledTriangulation : public testing::TestWithParam<PointSet> {};

TEST_P(TiledTriangulation, FindsEveryShortDelaunayEdgeOnAnyThreadCount) {
  const PointSet &set = GetParam();
  std::mt19937 rng(7);
  std::vector<double> x(set.count), y(set.count);
  for (unsigned k = 0; k < set.count; ++k) std::tie(x[k], y[k]) = set.point(k, rng);
  const std::vector<overlap::NodePair> exact = overlap::delaunayEdges(x, y);
  auto length = [&](const overlap::NodePair &e) {
    return std::hypot(x[e.first] - x[e.second], y[e.first] - y[e.second]);
  };
  // A halo of a few median edges.
  std::vector<double> lengths;
  for (const overlap::NodePair &e : exact) lengths.push_back(length(e));
  std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
  const double halo = 4 * lengths[lengths.size() / 2];
  std::vector<overlap::NodePair> first;
  for (int threads : {1, 4, tbb::task_arena::automatic}) {
    tbb::task_arena arena(threads);
    const auto tiled = arena.execute([&] { return overlap::tiledDelaunayEdges(x, y, halo); });
    if (first.empty()) first = tiled;
    EXPECT_EQ(tiled, first) << threads << " threads";
  }
  ASSERT_TRUE(std::is_sorted(first.begin(), first.end()));
  EXPECT_EQ(std::adjacent_find(first.begin(), first.end()), first.end());
  if (set.count < 16384) {
    EXPECT_EQ(first, exact);
  }
  std::size_t missing = 0;
  for (const auto &[a, b] : exact)
    if (length({a, b}) <= halo &&
        !std::binary_search(first.begin(), first.end(), overlap::NodePair{a, b}))
      ++missing;
  EXPECT_EQ(missing, 0u);
}

INSTANTIATE_TEST_SUITE_P(PointSets, TiledTriangulation, testing::ValuesIn(pointSets),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
