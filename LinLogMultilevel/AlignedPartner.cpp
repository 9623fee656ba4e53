/*
 * Breaks ties between a node's equally heavy free neighbours by counting, for each, the matched
 * pairs beside the node that it would complete to a parallelogram, after a density test on the
 * whole level.
 */
#include "AlignedPartner.h"

#include <algorithm>

namespace linlog {

bool AlignedPartner::applies(const LevelGraph &level) {
  return static_cast<double>(level.arcCount()) <= meshArcsPerNode * level.nodeCount();
}

std::uint32_t AlignedPartner::choose(const LevelGraph &level, std::uint32_t u, std::uint32_t best,
                                     const std::vector<std::uint8_t> &taken,
                                     const std::vector<std::uint32_t> &partner) {
  constexpr std::uint32_t none = UINT32_MAX;
  const std::uint64_t first = level.offset[u], last = level.offset[u + 1];
  double bestScore = 0;
  for (std::uint64_t j = first; j < last; ++j)
    if (level.neighbour[j] == best) bestScore = score(level, u, j);
  std::uint32_t chosen = best;
  unsigned chosenCount = 0;
  for (std::uint64_t j = first; j < last; ++j) {
    const std::uint32_t v = level.neighbour[j];
    // Both sides come from `score`, so the comparison is exact: quotients that differ by rounding
    // alone are no tie.
    if (taken[v] || score(level, u, j) != bestScore) continue;
    unsigned closed = 0;
    for (std::uint64_t i = first; i < last; ++i) {
      const std::uint32_t x = level.neighbour[i];
      const std::uint32_t p = partner[x];
      // On a grid, if x above u is matched with p to its right, then v to the right of u touches p
      // and counts one.
      if (x != v && p != none && p != u && adjacent(level, v, p)) ++closed;
    }
    // Ties keep the first by id.
    if (closed > chosenCount) {
      chosen = v;
      chosenCount = closed;
    }
  }
  return chosen;
}

bool AlignedPartner::adjacent(const LevelGraph &level, std::uint32_t a, std::uint32_t b) {
  const auto row = level.neighbour.begin();
  // Needs every row sorted by ascending id.
  return std::binary_search(row + level.offset[a], row + level.offset[a + 1], b);
}

} // namespace linlog
