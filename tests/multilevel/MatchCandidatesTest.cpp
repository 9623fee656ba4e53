// The matching's candidate lists: however many nodes are taken after they
// are made, a list names the heaviest free neighbour a scan of the row
// finds (the first by id of equal ones), and leaves a node to such a scan
// only when its row had more free neighbours than a list holds, or a score
// that is not a number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include <LinLogMultilevel/AlignedPartner.h>
#include <LinLogMultilevel/MatchCandidates.h>

#include "LevelFixture.h"

namespace {

using linlog::LevelGraph;
using linlog::MatchCandidates;

constexpr std::uint32_t listLength = 32;

// The heaviest neighbour of u not taken, by a scan of its row; and how many
// free ones it has, and whether a score is not a number.
struct Scan {
  std::uint32_t best = MatchCandidates::none;
  std::uint32_t free = 0;
  bool unranked = false;
};
Scan scan(const LevelGraph &level, std::uint32_t u, const std::vector<std::uint8_t> &taken) {
  Scan s;
  double bestScore = 0;
  for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j) {
    if (taken[level.neighbour[j]]) continue;
    ++s.free;
    const double score = linlog::AlignedPartner::score(level, u, j);
    s.unranked = s.unranked || std::isnan(score);
    if (s.best == MatchCandidates::none || score > bestScore) {
      s.best = level.neighbour[j];
      bestScore = score;
    }
  }
  return s;
}

struct CandidatesCase {
  const char *name;
  std::uint32_t nodes;
  std::vector<LevelEdge> edges;
  bool leavesScans; // rows longer than a list, or with a score that is not a number
};

std::vector<CandidatesCase> candidatesCases() {
  std::mt19937 rng(5);
  auto randomEdges = [&](std::uint32_t nodes, unsigned count, auto weight) {
    std::vector<LevelEdge> edges;
    for (unsigned e = 0; e < count; ++e) {
      const std::uint32_t u = rng() % nodes, v = rng() % nodes;
      if (u != v) edges.push_back({u, v, weight(e)});
    }
    return edges;
  };
  std::vector<LevelEdge> dense;
  for (std::uint32_t u = 0; u < 90; ++u)
    for (std::uint32_t v = u + 1; v < 90; ++v) dense.push_back({u, v, float(1 + (u * 7 + v) % 3)});
  return {
      {"equal weights, ties everywhere", 300, randomEdges(300, 1500, [](unsigned) { return 1.0f; }),
       false},
      {"fractional weights", 300,
       randomEdges(300, 2000, [](unsigned e) { return 0.05f + 0.37f * float(e % 11); }), false},
      {"rows longer than a list", 90, dense, true},
      {"scores that are not numbers", 200,
       randomEdges(200, 1200,
                   [](unsigned e) { return e % 97 == 0 ? std::nanf("") : float(1 + e % 4); }),
       true},
  };
}

TEST(MatchCandidates, NameTheHeaviestFreeNeighbourOrLeaveItToAScan) {
  for (const CandidatesCase &c : candidatesCases()) {
    LevelGraph level = levelOf(c.nodes, c.edges);
    for (std::uint32_t u = 0; u < c.nodes; ++u) level.nodeWeight[u] = 1 + u % 3;
    std::mt19937 rng(11);
    std::vector<std::uint32_t> order(c.nodes);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<std::uint8_t> taken(c.nodes);
    for (auto &t : taken) t = rng() % 10 == 0;
    const MatchCandidates candidates(level, order, taken);
    std::vector<Scan> atStart(c.nodes);
    for (std::uint32_t u = 0; u < c.nodes; ++u) atStart[u] = scan(level, u, taken);
    unsigned scans = 0;
    // The matching's walk, every third node taking its candidates one by
    // one, as if each were matched elsewhere before the node's turn.
    for (std::uint32_t i = 0; i < c.nodes; ++i) {
      const std::uint32_t u = order[i];
      if (taken[u]) continue;
      for (unsigned step = 0;; ++step) {
        const std::uint32_t listed = candidates.firstFree(i, taken);
        if (listed == MatchCandidates::unknown) {
          ++scans;
          EXPECT_TRUE(atStart[u].free > listLength || atStart[u].unranked) << c.name << ": " << u;
          break;
        }
        EXPECT_FALSE(atStart[u].unranked) << c.name << ": node " << u;
        EXPECT_EQ(listed, scan(level, u, taken).best) << c.name << ": node " << u;
        if (listed == MatchCandidates::none || (i % 3 != 0 && step == 1)) break;
        taken[listed] = 1;
      }
      taken[u] = 1;
    }
    EXPECT_EQ(scans > 0, c.leavesScans) << c.name;
  }
}

} // namespace
