// Thinning coarse levels: the edges that stay keep the level a graph (both
// arcs of an edge, rows in order), the heavy ones and every node's heaviest
// stay exactly, the arcs fit the budget, and the attraction is unbiased.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tbb/task_arena.h>
#include <utility>

#include <LinLogMultilevel/ArcSampler.h>

#include "LevelFixture.h"

namespace {

using linlog::LevelGraph;

using Edge = LevelEdge;

// Every pair of `nodes` nodes, weighed by `weight(u, v)`.
std::vector<Edge> complete(std::uint32_t nodes, float (*weight)(std::uint32_t, std::uint32_t)) {
  std::vector<Edge> edges;
  for (std::uint32_t u = 0; u < nodes; ++u)
    for (std::uint32_t v = u + 1; v < nodes; ++v) edges.push_back({u, v, weight(u, v)});
  return edges;
}

double totalWeight(const LevelGraph &level) {
  return std::accumulate(level.edgeWeight.begin(), level.edgeWeight.end(), 0.0);
}

std::map<std::pair<std::uint32_t, std::uint32_t>, float> arcsOf(const LevelGraph &level) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, float> arcs;
  for (std::uint32_t u = 0; u < level.nodeCount(); ++u)
    for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j)
      arcs[{u, level.neighbour[j]}] = level.edgeWeight[j];
  return arcs;
}

struct ThinningCase {
  const char *name;
  std::uint32_t nodes;
  std::vector<Edge> edges;
  double arcsPerNode;
};

std::vector<ThinningCase> thinningCases() {
  // A few heavy edges among many light ones; a ring of light edges around
  // a dense core (the ring's nodes hold only light edges); weights of zero
  // and below, which stay; and a level within its budget.
  std::vector<Edge> ring =
      complete(60, [](std::uint32_t u, std::uint32_t v) { return float(1 + (u * 7 + v * 3) % 5); });
  for (std::uint32_t u = 60; u < 120; ++u) ring.push_back({u, u + 1 == 120 ? 0 : u + 1, 0.5f});
  std::vector<Edge> signs = complete(80, [](std::uint32_t u, std::uint32_t v) {
    return (u + v) % 11 == 0 ? -2.0f : (u + v) % 13 == 0 ? 0.0f : float(1 + (u ^ v) % 3);
  });
  return {
      {"heavy among light", 150,
       complete(150,
                [](std::uint32_t u, std::uint32_t v) { return (u + v) % 37 == 0 ? 500.0f : 1.0f; }),
       16},
      {"dense core, light ring", 120, ring, 8},
      {"zero and negative weights", 80, signs, 12},
      {"within budget", 40, complete(40, [](std::uint32_t, std::uint32_t) { return 2.0f; }), 64},
  };
}

TEST(ArcSampler, ThinnedLevelStaysAGraphWithinItsBudget) {
  for (const ThinningCase &c : thinningCases()) {
    const LevelGraph before = levelOf(c.nodes, c.edges);
    LevelGraph level = before;
    const double t = linlog::ArcSampler::thin(level, 3, c.arcsPerNode);
    const auto was = arcsOf(before), now = arcsOf(level);
    if (before.arcCount() <= c.arcsPerNode * c.nodes) {
      EXPECT_EQ(t, 0) << c.name;
      EXPECT_EQ(now, was) << c.name;
      continue;
    }
    ASSERT_GT(t, 0) << c.name;
    // The expected count is within the budget, besides the heaviest edge of
    // every node and the arcs of weight zero or below; the binomial spread
    // of a few thousand light arcs stays well within a tenth of it.
    std::uint64_t staying = 0;
    for (const auto &arc : was) staying += !(arc.second > 0);
    EXPECT_LE(level.arcCount(), 1.1 * std::max<double>((c.arcsPerNode + 2) * c.nodes, staying))
        << c.name;
    EXPECT_LT(level.arcCount(), before.arcCount()) << c.name;
    for (std::uint32_t u = 0; u < level.nodeCount(); ++u) {
      EXPECT_EQ(level.degree(u) > 0, before.degree(u) > 0) << c.name << ": node " << u;
      for (std::uint64_t j = level.offset[u] + 1; j < level.offset[u + 1]; ++j)
        EXPECT_LT(level.neighbour[j - 1], level.neighbour[j]) << c.name;
    }
    for (const auto &[arc, w] : was) {
      const auto it = now.find(arc);
      const auto back = now.find({arc.second, arc.first});
      EXPECT_EQ(it == now.end(), back == now.end()) << c.name << ": one arc of an edge left";
      if (!(w > 0) || w >= t) {
        ASSERT_NE(it, now.end()) << c.name << ": a heavy or non-positive arc was thinned";
        EXPECT_EQ(it->second, w) << c.name;
      } else if (it != now.end()) {
        // A light edge stays at the threshold, or as a node's heaviest at its own weight.
        EXPECT_TRUE(it->second == float(t) || it->second == w) << c.name;
        EXPECT_EQ(it->second, back->second) << c.name;
      }
    }
  }
}

// Over many salts the total attraction weight averages out to what it was,
// and one salt always gives the same level, on any number of threads.
TEST(ArcSampler, ThinningIsUnbiasedAndDeterministic) {
  const LevelGraph before = levelOf(
      200, complete(200, [](std::uint32_t u, std::uint32_t v) { return float(1 + (u * v) % 9); }));
  const double whole = totalWeight(before);
  double sum = 0;
  constexpr unsigned salts = 200;
  for (unsigned salt = 0; salt < salts; ++salt) {
    LevelGraph level = before;
    linlog::ArcSampler::thin(level, salt, 10);
    sum += totalWeight(level);
  }
  EXPECT_NEAR(sum / salts, whole, 0.002 * whole);
  LevelGraph once = before, again = before, other = before;
  linlog::ArcSampler::thin(once, 5, 10);
  linlog::ArcSampler::thin(again, 5, 10);
  linlog::ArcSampler::thin(other, 6, 10);
  EXPECT_EQ(arcsOf(once), arcsOf(again));
  EXPECT_NE(arcsOf(once), arcsOf(other));
  // Nor does the thread count change it.
  for (int threads : {1, 3, 8}) {
    LevelGraph level = before;
    tbb::task_arena(threads).execute([&] { linlog::ArcSampler::thin(level, 5, 10); });
    EXPECT_EQ(arcsOf(level), arcsOf(once)) << threads << " threads";
  }
}

} // namespace
