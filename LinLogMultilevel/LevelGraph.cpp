#include "LevelGraph.h"

#include <algorithm>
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
  std::vector<std::uint32_t> kept(n);
  // Each row is sorted and merged in place, its kept arcs at its front.
  tbb::parallel_for(
      tbb::blocked_range<std::uint32_t>(0, n), [&](const tbb::blocked_range<std::uint32_t> &r) {
        for (std::uint32_t u = r.begin(); u < r.end(); ++u) {
          Arc *first = arcs.data() + rowStart[u];
          Arc *last = arcs.data() + rowStart[u + 1];
          std::sort(first, last, [](const Arc &a, const Arc &b) { return a.target < b.target; });
          Arc *out = first;
          for (Arc *a = first; a != last; ++a) {
            if (a->target == u) continue;
            if (out != first && out[-1].target == a->target)
              out[-1].weight += a->weight;
            else
              *out++ = *a;
          }
          kept[u] = static_cast<std::uint32_t>(out - first);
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
