// The Barnes-Hut tree: its cells certify themselves (weights and centres of
// their points, every point in one leaf), its sums match brute force, and
// its build does not depend on the thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <tbb/task_arena.h>
#include <vector>

#include "LinLogEnergy/BarnesHutTree.h"

namespace {

using linlog::BarnesHutTree;

struct PointSet {
  unsigned dim;
  std::vector<double> positions;
  std::vector<double> weights;
};

// Uniform points, a tight cluster of coincident ones and some of weight 0.
PointSet makePoints(unsigned count, unsigned dim, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  std::uniform_int_distribution<int> weight(1, 5);
  PointSet s{dim, {}, {}};
  for (unsigned i = 0; i < count; ++i) {
    const bool coincident = i % 10 == 0;
    for (unsigned k = 0; k < dim; ++k) s.positions.push_back(coincident ? 7.25 : coordinate(rng));
    s.weights.push_back(i % 17 == 0 ? 0.0 : weight(rng));
  }
  return s;
}

// Moves the first `share` of the points into a corner a ten-thousandth of
// their spread across, so that cells of many points nest many levels deep.
void squeezeIntoCorner(PointSet &s, double share) {
  const auto squeezed = static_cast<std::size_t>(share * s.weights.size());
  for (std::size_t i = 0; i < squeezed * s.dim; ++i) s.positions[i] = 400 + 1e-4 * s.positions[i];
}

BarnesHutTree buildTree(const PointSet &s, int threads = tbb::task_arena::automatic) {
  BarnesHutTree tree;
  tbb::task_arena arena(threads);
  arena.execute([&] { tree.build(s.positions, s.weights, s.dim); });
  return tree;
}

double bodySum(const BarnesHutTree &tree, const double *p, double theta, unsigned dim) {
  double sum = 0;
  tree.forEachBody(p, theta, [&](const double *c, double w) {
    double d2 = 0;
    for (unsigned k = 0; k < dim; ++k) d2 += (c[k] - p[k]) * (c[k] - p[k]);
    if (d2 > 0) sum += w * std::log(std::sqrt(d2));
  });
  return sum;
}

double bruteSum(const PointSet &s, const double *p) {
  double sum = 0;
  for (std::size_t j = 0; j < s.weights.size(); ++j) {
    double d2 = 0;
    for (unsigned k = 0; k < s.dim; ++k) {
      const double d = s.positions[j * s.dim + k] - p[k];
      d2 += d * d;
    }
    if (d2 > 0) sum += s.weights[j] * std::log(std::sqrt(d2));
  }
  return sum;
}

class BarnesHutTreeTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(BarnesHutTreeTest, CellsHoldTheirPointsWeightsAndCentres) {
  // Small, and beyond the size at which subtrees are built in parts of their
  // own, with cells of many points many levels deep.
  struct Case {
    const char *name;
    unsigned count;
    double squeezedShare;
  };
  for (const Case c : {Case{"small", 3000, 0}, Case{"squeezed", 60000, 0.8}}) {
    SCOPED_TRACE(c.name);
    PointSet s = makePoints(c.count, GetParam(), 1);
    squeezeIntoCorner(s, c.squeezedShare);
    const BarnesHutTree tree = buildTree(s);
    const auto &cells = tree.cells();
    ASSERT_FALSE(cells.empty());
    // Every point of non-zero weight is in exactly one leaf.
    std::vector<unsigned> seen(s.weights.size(), 0);
    for (const auto &cell : cells)
      if (cell.leaf)
        for (unsigned j = cell.firstPoint; j < cell.firstPoint + cell.pointCount; ++j)
          ++seen[tree.order()[j]];
    for (std::size_t i = 0; i < s.weights.size(); ++i)
      EXPECT_EQ(seen[i], s.weights[i] != 0 ? 1u : 0u);
    // Each cell's weight and |w|-weighted centre are those of its run of points.
    for (const auto &cell : cells) {
      double weight = 0, centre[3] = {0, 0, 0};
      for (unsigned j = cell.firstPoint; j < cell.firstPoint + cell.pointCount; ++j) {
        const unsigned p = tree.order()[j];
        weight += s.weights[p];
        for (unsigned k = 0; k < s.dim; ++k) centre[k] += s.weights[p] * s.positions[p * s.dim + k];
      }
      EXPECT_NEAR(cell.weight, weight, 1e-9 * weight);
      for (unsigned k = 0; k < s.dim; ++k) EXPECT_NEAR(cell.centre[k], centre[k] / weight, 1e-7);
    }
    // The children of each inner cell, linked by `next`, cover its run in
    // order at half its width.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto &cell = cells[i];
      if (cell.leaf) continue;
      std::uint32_t covered = cell.firstPoint;
      for (std::size_t j = i + 1; j < cell.next; j = cells[j].next) {
        ASSERT_GT(cells[j].next, j);
        EXPECT_EQ(cells[j].firstPoint, covered);
        EXPECT_EQ(cells[j].width, cell.width / 2);
        covered += cells[j].pointCount;
      }
      EXPECT_EQ(covered, cell.firstPoint + cell.pointCount);
    }
    EXPECT_EQ(cells.front().next, cells.size());
    EXPECT_EQ(cells.front().pointCount,
              std::count_if(s.weights.begin(), s.weights.end(), [](double w) { return w != 0; }));
  }
}

TEST_P(BarnesHutTreeTest, SumsMatchBruteForce) {
  const PointSet s = makePoints(3000, GetParam(), 2);
  const BarnesHutTree tree = buildTree(s);
  for (std::size_t i = 0; i < s.weights.size(); i += 97) {
    const double *p = &s.positions[i * s.dim];
    const double exact = bruteSum(s, p);
    // An opening angle of 0 opens every cell: the sum is the brute-force one.
    EXPECT_NEAR(bodySum(tree, p, 0.0, s.dim), exact, 1e-9 * std::fabs(exact));
    EXPECT_NEAR(bodySum(tree, p, 0.25, s.dim), exact, 1e-3 * std::fabs(exact));
  }
}

// The squared distance between points p and j of s.
double squaredDistance(const PointSet &s, std::size_t p, std::size_t j) {
  double d2 = 0;
  for (unsigned k = 0; k < s.dim; ++k) {
    const double d = s.positions[p * s.dim + k] - s.positions[j * s.dim + k];
    d2 += d * d;
  }
  return d2;
}

// The repulsion on point `p` (an index into s) by every other point:
// sum w (p - c) d^(r - 2) per axis, then sum |w| d^(r - 2), and last the
// scale of the axes' sums, sum |w| d^(r - 1).
std::vector<double> bruteRepulsion(const PointSet &s, std::size_t p, double r) {
  std::vector<double> sum(s.dim + 2, 0.0);
  for (std::size_t j = 0; j < s.weights.size(); ++j) {
    const double d2 = squaredDistance(s, p, j);
    if (!(d2 > 0)) continue;
    const double f = std::pow(d2, 0.5 * r - 1);
    for (unsigned k = 0; k < s.dim; ++k)
      sum[k] += s.weights[j] * f * (s.positions[p * s.dim + k] - s.positions[j * s.dim + k]);
    sum[s.dim] += std::fabs(s.weights[j]) * f;
    sum[s.dim + 1] += std::fabs(s.weights[j]) * f * std::sqrt(d2);
  }
  return sum;
}

std::vector<double> treeRepulsion(const BarnesHutTree &tree, unsigned dim, std::uint32_t begin,
                                  std::uint32_t end, double theta, double r) {
  std::vector<double> out((end - begin) * (dim + 1));
  if (dim == 3)
    tree.repulsion<3>(begin, end, theta, r, out.data());
  else
    tree.repulsion<2>(begin, end, theta, r, out.data());
  return out;
}

TEST_P(BarnesHutTreeTest, GroupRepulsionMatchesBruteForce) {
  // Negative weights too: cells whose weights cancel must still sum right.
  PointSet s = makePoints(3000, GetParam(), 4);
  for (std::size_t i = 0; i < s.weights.size(); i += 7) s.weights[i] = -s.weights[i];
  const unsigned width = s.dim + 1;
  // A cell taken whole counts |sum w| of its points, less than their
  // sum |w| where weights cancel, and d^(r - 2) is convex in the distance:
  // the curvature sum errs more than the force.
  struct Case {
    double exponent, theta, forceTolerance, curvatureTolerance;
  };
  // Where the points lie: as made, and shrunk to a side of 1 far from the
  // origin, where a float holds no digit of their differences.
  struct Placement {
    double scale, offset;
  };
  for (const Placement at : {Placement{1, 0}, Placement{1e-3, 1e7}}) {
    PointSet placed = s;
    for (double &x : placed.positions) x = at.offset + at.scale * x;
    const BarnesHutTree tree = buildTree(placed);
    const auto points = static_cast<std::uint32_t>(tree.order().size());
    for (const Case c : {Case{0, 0, 1e-9, 1e-9}, Case{1, 0, 1e-9, 1e-9}, Case{0, 0.5, 0.02, 0.3},
                         Case{1, 0.5, 0.02, 0.3}}) {
      SCOPED_TRACE("repulsion exponent " + std::to_string(c.exponent) + ", theta " +
                   std::to_string(c.theta) + ", offset " + std::to_string(at.offset));
      // Cut into runs that split groups, as the chunks of a level do.
      for (std::uint32_t begin = 0; begin < points; begin += 45) {
        const std::uint32_t end = std::min(points, begin + 45);
        const std::vector<double> sums =
            treeRepulsion(tree, s.dim, begin, end, c.theta, c.exponent);
        for (std::uint32_t i = begin; i < end; i += 11) {
          const std::vector<double> exact = bruteRepulsion(placed, tree.order()[i], c.exponent);
          for (unsigned k = 0; k < s.dim; ++k)
            EXPECT_NEAR(sums[(i - begin) * width + k], exact[k],
                        c.forceTolerance * exact[s.dim + 1]);
          EXPECT_NEAR(sums[(i - begin) * width + s.dim], exact[s.dim],
                      c.curvatureTolerance * exact[s.dim]);
        }
      }
    }
  }
}

// The energy of point `p` (an index into s) with every other point,
// sum w F(d), and its scale, sum |w F(d)|.
std::pair<double, double> bruteEnergy(const PointSet &s, std::size_t p, double r) {
  double sum = 0, scale = 0;
  for (std::size_t j = 0; j < s.weights.size(); ++j) {
    const double d2 = squaredDistance(s, p, j);
    if (!(d2 > 0)) continue;
    const double f = r == 0 ? std::log(std::sqrt(d2)) : std::pow(std::sqrt(d2), r) / r;
    sum += s.weights[j] * f;
    scale += std::fabs(s.weights[j] * f);
  }
  return {sum, scale};
}

TEST_P(BarnesHutTreeTest, GroupEnergyMatchesBruteForce) {
  // Negative weights too: where a cell's weights cancel, its whole weight
  // at its |w|-weighted centre errs more, most with the growing x^1.
  PointSet s = makePoints(3000, GetParam(), 5);
  for (std::size_t i = 0; i < s.weights.size(); i += 7) s.weights[i] = -s.weights[i];
  const BarnesHutTree tree = buildTree(s);
  const auto points = static_cast<std::uint32_t>(tree.order().size());
  struct Case {
    double exponent, theta, tolerance;
  };
  for (const Case c : {Case{0, 0, 1e-12}, Case{1, 0, 1e-12}, Case{-1, 0, 1e-12},
                       Case{0, 0.25, 1e-3}, Case{1, 0.25, 3e-3}}) {
    SCOPED_TRACE("exponent " + std::to_string(c.exponent) + ", theta " + std::to_string(c.theta));
    // Runs that split groups, as the parts of a sum do.
    for (std::uint32_t begin = 0; begin < points; begin += 45) {
      const std::uint32_t end = std::min(points, begin + 45);
      std::vector<double> sums(end - begin);
      if (s.dim == 3)
        tree.energy<3>(begin, end, c.theta, c.exponent, sums.data());
      else
        tree.energy<2>(begin, end, c.theta, c.exponent, sums.data());
      for (std::uint32_t i = begin; i < end; i += 11) {
        const auto [exact, scale] = bruteEnergy(s, tree.order()[i], c.exponent);
        EXPECT_NEAR(sums[i - begin], exact, c.tolerance * scale);
      }
    }
  }
}

TEST_P(BarnesHutTreeTest, ThreadCountDoesNotChangeTheTree) {
  // Beyond the size at which subtrees are built in parts of their own:
  // spread out, and with most points squeezed into a corner.
  struct Case {
    const char *name;
    double squeezedShare;
  };
  for (const Case c : {Case{"spread", 0}, Case{"squeezed", 0.8}}) {
    SCOPED_TRACE(c.name);
    PointSet s = makePoints(60000, GetParam(), 3);
    squeezeIntoCorner(s, c.squeezedShare);
    const BarnesHutTree one = buildTree(s, 1);
    const BarnesHutTree many = buildTree(s, 4);
    ASSERT_EQ(one.cells().size(), many.cells().size());
    EXPECT_EQ(one.order(), many.order());
    for (std::size_t i = 0; i < one.cells().size(); ++i) {
      const auto &a = one.cells()[i], &b = many.cells()[i];
      EXPECT_EQ(a.firstPoint, b.firstPoint);
      EXPECT_EQ(a.pointCount, b.pointCount);
      EXPECT_EQ(a.next, b.next);
      EXPECT_EQ(a.leaf, b.leaf);
      EXPECT_EQ(a.width, b.width);
      EXPECT_EQ(a.weight, b.weight);
      for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(a.centre[k], b.centre[k]);
    }
    // The groups that share a walk are the same too: so are the sums.
    const auto points = static_cast<std::uint32_t>(one.order().size());
    EXPECT_EQ(treeRepulsion(one, s.dim, 0, points, 0.5, 0),
              treeRepulsion(many, s.dim, 0, points, 0.5, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Dimensions, BarnesHutTreeTest, ::testing::Values(2u, 3u));

TEST(BarnesHutTree, EmptyAndSinglePointSets) {
  BarnesHutTree tree;
  tree.build({}, {}, 2);
  EXPECT_TRUE(tree.cells().empty());
  const double p[2] = {1, 2}, w[1] = {3};
  tree.build(p, w, 2);
  ASSERT_EQ(tree.cells().size(), 1u);
  EXPECT_EQ(tree.cells()[0].weight, 3);
  unsigned bodies = 0;
  tree.forEachBody(p, 0.5, [&](const double *, double) { ++bodies; });
  EXPECT_EQ(bodies, 1u);
}

} // namespace
