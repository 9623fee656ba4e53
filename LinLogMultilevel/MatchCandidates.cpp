/*
 * Builds the ranked lists in three passes: capped row lengths are counted in parallel, a serial
 * prefix sum turns them into offsets, and rank() fills the lists in parallel. Each call of rank()
 * writes only its own node's slots, so no locks are needed. Afterwards firstFree only reads them.
 */
#include "MatchCandidates.h"

#include <algorithm>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "AlignedPartner.h"

namespace linlog {

MatchCandidates::MatchCandidates(const LevelGraph &level, const std::vector<std::uint32_t> &order,
                                 const std::vector<std::uint8_t> &taken)
    : start_(order.size() + 1, 0), length_(order.size(), 0), complete_(order.size(), 0) {
  const std::uint32_t n = level.nodeCount();
  // Lists in the matching's order, so that its walk reads them in a row.
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, n),
                    [&](const tbb::blocked_range<std::uint32_t> &r) {
                      for (std::uint32_t i = r.begin(); i < r.end(); ++i)
                        start_[i + 1] = std::min(level.degree(order[i]), kept);
                    });
  // Degrees 3, 40 and 2 give offsets 0, 3, 35 and 37, as 40 is capped at 32. Taken neighbours are
  // counted too, so a list may leave slots unused.
  for (std::uint32_t i = 0; i < n; ++i) start_[i + 1] += start_[i];
  ranked_.resize(start_[n]);
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, n),
                    [&](const tbb::blocked_range<std::uint32_t> &r) {
                      for (std::uint32_t i = r.begin(); i < r.end(); ++i)
                        rank(level, order[i], i, taken);
                    });
}

void MatchCandidates::rank(const LevelGraph &level, std::uint32_t u, std::uint32_t i,
                           const std::vector<std::uint8_t> &taken) {
  // An empty but complete list makes firstFree answer `none`, which spares a scan.
  if (taken[u]) {
    complete_[i] = 1;
    return;
  }
  std::uint32_t *listed = ranked_.data() + start_[i];
  double score[kept];
  unsigned filled = 0;
  std::uint32_t free = 0;
  for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j) {
    const std::uint32_t v = level.neighbour[j];
    if (taken[v]) continue;
    ++free;
    const double s = AlignedPartner::score(level, u, j);
    // Only NaN differs from itself. Length and completeness are still 0 here, so firstFree answers
    // `unknown`.
    if (s != s) return;
    // Behind the equal ones listed before it: the row is in id order.
    if (filled == kept && !(s > score[kept - 1])) continue;
    // Insertion from the back; a full list starts at its last slot and so drops its lightest
    // entry.
    unsigned at = filled == kept ? kept - 1 : filled;
    for (; at > 0 && s > score[at - 1]; --at) {
      score[at] = score[at - 1];
      listed[at] = listed[at - 1];
    }
    score[at] = s;
    listed[at] = v;
    filled += filled < kept;
  }
  length_[i] = static_cast<std::uint8_t>(filled);
  // With 40 free neighbours and 32 listed this is 0.
  complete_[i] = free == filled;
}

} // namespace linlog
