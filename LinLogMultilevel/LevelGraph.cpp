#include "LevelGraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace linlog {

namespace {

// A weight beyond the float range stays the largest float of its sign, so
// that it pulls as hard as a weight can instead of turning infinite.
float storedWeight(double weight) {
  constexpr double largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(weight, -largest, largest));
}

// Rows up to this long are sorted by insertion; longer ones by a radix sort,
// whose passes cost a table of counters each, in digits of `digitBits`.
constexpr std::ptrdiff_t shortRow = 48;
constexpr unsigned digitBits = 8;
constexpr std::uint32_t digitMask = (1u << digitBits) - 1;

// Passes that sort targets below n by all their digits.
unsigned radixPasses(std::uint32_t n) {
  unsigned bits = 0;
  while (bits < 32 && (n - 1) >> bits != 0) ++bits;
  return std::max(1u, (bits + digitBits - 1) / digitBits);
}

// Sorts arcs by target, stably: parallel arcs stay in the order they were
// listed, so their weights are summed in that order whatever the sort does.
// Rows of coarse levels run to hundreds of arcs, where a comparison sort
// would be the larger part of the coarsening's time.
void sortByTarget(LevelGraph::Arc *first, LevelGraph::Arc *last, unsigned passes,
                  RawVector<LevelGraph::Arc> &scratch) {
  const std::ptrdiff_t size = last - first;
  // An empty row may have no storage at all: no pointer arithmetic on it.
  if (size < 2) return;
  if (size <= shortRow) {
    for (LevelGraph::Arc *a = first + 1; a < last; ++a) {
      const LevelGraph::Arc moved = *a;
      LevelGraph::Arc *at = a;
      for (; at != first && at[-1].target > moved.target; --at) *at = at[-1];
      *at = moved;
    }
    return;
  }
  if (scratch.size() < static_cast<std::size_t>(size))
    scratch.resize(static_cast<std::size_t>(size));
  LevelGraph::Arc *from = first, *to = scratch.data();
  for (unsigned p = 0; p < passes; ++p) {
    const unsigned shift = p * digitBits;
    std::array<std::uint32_t, digitMask + 2> start{};
    for (const LevelGraph::Arc *a = from; a != from + size; ++a)
      ++start[((a->target >> shift) & digitMask) + 1];
    for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (const LevelGraph::Arc *a = from; a != from + size; ++a)
      to[start[(a->target >> shift) & digitMask]++] = *a;
    std::swap(from, to);
  }
  if (from != first) std::copy(from, from + size, first);
}

// Whether the row's parallel arcs sum to the same floats in any order: its
// weights are whole and their magnitudes add up to 2^24 at most, so every
// partial sum is exact. The default weights always are.
bool sumsExactly(const LevelGraph::Arc *first, const LevelGraph::Arc *last) {
  double magnitude = 0;
  for (const LevelGraph::Arc *a = first; a != last; ++a) {
    if (a->weight != std::trunc(a->weight)) return false;
    magnitude += std::fabs(a->weight);
  }
  return magnitude <= 0x1p24;
}

// Sums the parallel arcs of the sorted row `u` and drops its self-loops,
// keeping the result at the row's front; returns how many arcs it kept.
std::uint32_t mergeRow(std::uint32_t u, LevelGraph::Arc *first, LevelGraph::Arc *last) {
  LevelGraph::Arc *out = first;
  for (LevelGraph::Arc *a = first; a != last; ++a) {
    if (a->target == u) continue;
    if (out != first && out[-1].target == a->target)
      out[-1].weight += a->weight;
    else
      *out++ = *a;
  }
  return static_cast<std::uint32_t>(out - first);
}

} // namespace

LevelGraph LevelGraph::fromGraph(const vlt::Graph &graph, const LinLogWeights &weights,
                                 const vlt::BooleanProperty *skip) {
  const std::uint32_t n = graph.nodeCount();
  LevelGraph level;
  level.nodeWeight = weights.node;
  level.fixed.assign(n, 0);
  std::vector<std::uint64_t> rowStart(std::size_t{n} + 1, 0);
  for (std::uint32_t u = 0; u < n; ++u) {
    rowStart[u + 1] = rowStart[u] + graph.degree(vlt::node(u));
    level.fixed[u] = skip != nullptr && skip->getNodeValue(vlt::node(u));
  }
  RawVector<Arc> arcs(rowStart[n]);
  tbb::parallel_for(
      tbb::blocked_range<std::uint32_t>(0, n), [&](const tbb::blocked_range<std::uint32_t> &r) {
        for (std::uint32_t u = r.begin(); u < r.end(); ++u) {
          std::uint64_t at = rowStart[u];
          for (vlt::edge e : graph.incidence(vlt::node(u)))
            arcs[at++] = {graph.oppositeNode(e, vlt::node(u)).id, storedWeight(weights.edge[e.id])};
        }
      });
  level.setRows(rowStart, arcs);
  for (std::uint32_t u = 0; u < n; ++u) {
    bool weightless = level.nodeWeight[u] == 0;
    for (std::uint64_t j = level.offset[u]; weightless && j < level.offset[u + 1]; ++j)
      weightless = level.edgeWeight[j] == 0;
    if (weightless) level.fixed[u] = 1;
  }
  return level;
}

void LevelGraph::setRows(const std::vector<std::uint64_t> &rowStart, RawVector<Arc> &arcs) {
  const std::uint32_t n = static_cast<std::uint32_t>(rowStart.size() - 1);
  const unsigned passes = radixPasses(n);
  std::vector<std::uint32_t> kept(n);
  // Each row is sorted and merged in place, its kept arcs at its front.
  tbb::parallel_for(
      tbb::blocked_range<std::uint32_t>(0, n), [&](const tbb::blocked_range<std::uint32_t> &r) {
        RawVector<Arc> scratch;
        for (std::uint32_t u = r.begin(); u < r.end(); ++u) {
          Arc *first = arcs.data() + rowStart[u];
          Arc *last = arcs.data() + rowStart[u + 1];
          // A row whose sums depend on the order of their terms is sorted
          // by std::sort, whose order of parallel arcs sets their last
          // bits: the layouts of graphs of fractional weights do not
          // change from one version to the next.
          if (sumsExactly(first, last))
            sortByTarget(first, last, passes, scratch);
          else
            std::sort(first, last, [](const Arc &a, const Arc &b) { return a.target < b.target; });
          kept[u] = mergeRow(u, first, last);
        }
      });
  offset.assign(std::size_t{n} + 1, 0);
  for (std::uint32_t u = 0; u < n; ++u) offset[u + 1] = offset[u] + kept[u];
  neighbour.resize(offset[n]);
  edgeWeight.resize(offset[n]);
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, n),
                    [&](const tbb::blocked_range<std::uint32_t> &r) {
                      for (std::uint32_t u = r.begin(); u < r.end(); ++u)
                        for (std::uint32_t j = 0; j < kept[u]; ++j) {
                          const Arc &a = arcs[rowStart[u] + j];
                          neighbour[offset[u] + j] = a.target;
                          edgeWeight[offset[u] + j] = a.weight;
                        }
                    });
}

} // namespace linlog
