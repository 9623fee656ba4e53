// The rows of a level as LevelGraph::setRows builds them: every row sorted
// by target, its parallel arcs summed and its self-loops dropped, bit for
// bit as a comparison sort of each row followed by a merge in row order
// gives them, on any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tbb/task_arena.h>

#include <LinLogMultilevel/LevelGraph.h>

namespace {

using linlog::LevelGraph;
using Arc = LevelGraph::Arc;

struct Rows {
  std::vector<std::uint64_t> start;
  linlog::RawVector<Arc> arcs;
};

// Rows of `nodes` nodes: one in `longEvery` draws up to `longArcs` arcs,
// the others up to 4; targets lie within `spread` after the row's node (so
// a small spread makes many parallel arcs and self-loops), weighed by
// `weight` of a random draw.
struct RowsCase {
  const char *name;
  std::uint32_t nodes, longEvery, longArcs, spread;
  float (*weight)(std::uint32_t draw);
};

float whole(std::uint32_t draw) { return static_cast<float>(1 + draw % 5); }
float signedWhole(std::uint32_t draw) { return static_cast<float>(int(draw % 7) - 3); }
float fractional(std::uint32_t draw) { return 0.013f + 0.1f * static_cast<float>(draw % 7); }
// Whole, but their sums round: the order of the terms shows.
float beyondExactSums(std::uint32_t draw) { return 0x1p23f + static_cast<float>(draw % 4096); }

const RowsCase rowsCases[] = {
    {"short rows", 500, 1, 40, 500, whole},
    {"long rows of parallel arcs and self-loops", 300, 1, 400, 30, whole},
    {"long rows over three digits of targets", 70000, 700, 3000, 70000, whole},
    {"whole weights of both signs", 300, 2, 300, 40, signedWhole},
    {"fractional weights", 300, 2, 300, 25, fractional},
    {"whole weights whose sums round", 200, 1, 200, 20, beyondExactSums},
};

Rows rowsOf(const RowsCase &c) {
  std::mt19937 rng(17);
  Rows rows;
  rows.start.assign(std::size_t{c.nodes} + 1, 0);
  for (std::uint32_t u = 0; u < c.nodes; ++u) {
    const std::uint32_t most = u % c.longEvery == 0 ? c.longArcs : 4;
    rows.start[u + 1] = rows.start[u] + rng() % (most + 1);
  }
  rows.arcs.resize(rows.start[c.nodes]);
  for (std::uint32_t u = 0; u < c.nodes; ++u)
    for (std::uint64_t j = rows.start[u]; j < rows.start[u + 1]; ++j)
      rows.arcs[j] = {(u + static_cast<std::uint32_t>(rng() % c.spread)) % c.nodes,
                      c.weight(rng())};
  return rows;
}

// The level a comparison sort of every row gives, parallel arcs summed in
// the order the sort leaves them.
LevelGraph sortedByComparison(Rows rows) {
  LevelGraph level;
  const std::size_t n = rows.start.size() - 1;
  for (std::uint32_t u = 0; u < n; ++u) {
    const auto first = rows.arcs.begin() + static_cast<std::ptrdiff_t>(rows.start[u]);
    const auto last = rows.arcs.begin() + static_cast<std::ptrdiff_t>(rows.start[u + 1]);
    std::sort(first, last, [](const Arc &a, const Arc &b) { return a.target < b.target; });
    const std::uint64_t rowBegin = level.neighbour.size();
    for (auto a = first; a != last; ++a) {
      if (a->target == u) continue;
      if (level.neighbour.size() > rowBegin && level.neighbour.back() == a->target) {
        level.edgeWeight.back() += a->weight;
      } else {
        level.neighbour.push_back(a->target);
        level.edgeWeight.push_back(a->weight);
      }
    }
    level.offset.push_back(level.neighbour.size());
  }
  return level;
}

TEST(LevelRows, SortedSummedAndWithoutSelfLoopsAsAComparisonSortGivesThem) {
  for (const RowsCase &c : rowsCases) {
    const Rows rows = rowsOf(c);
    const LevelGraph expected = sortedByComparison(rows);
    for (int threads : {1, 8}) {
      Rows input = rows;
      LevelGraph level;
      tbb::task_arena(threads).execute([&] { level.setRows(input.start, input.arcs); });
      EXPECT_EQ(level.offset, expected.offset) << c.name << ", " << threads << " threads";
      EXPECT_EQ(level.neighbour, expected.neighbour) << c.name << ", " << threads << " threads";
      EXPECT_EQ(level.edgeWeight, expected.edgeWeight) << c.name << ", " << threads << " threads";
    }
  }
}

} // namespace
