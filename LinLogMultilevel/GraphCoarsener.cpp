#include "GraphCoarsener.h"

#include <numeric>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include "AlignedPartner.h"
#include "MatchCandidates.h"

namespace linlog {

Coarsening GraphCoarsener::coarsen(const LevelGraph &fine) {
  const std::uint32_t n = fine.nodeCount();
  // representative[u]: the member that names u's cluster; `none` while u is free.
  std::vector<std::uint32_t> representative(n, none);
  mergeLeaves(fine, representative);
  matchHeavyEdges(fine, representative);
  attachUnmatched(fine, representative);
  pairEdgeless(fine, representative);
  Coarsening result;
  result.parent.assign(n, none);
  // Clusters are numbered in the order of their first member.
  std::vector<std::uint32_t> clusterOf(n, none);
  std::uint32_t count = 0;
  for (std::uint32_t u = 0; u < n; ++u) {
    const std::uint32_t r = representative[u] == none ? u : representative[u];
    if (clusterOf[r] == none) clusterOf[r] = count++;
    result.parent[u] = clusterOf[r];
  }
  result.coarse = buildCoarse(fine, result.parent, count);
  return result;
}

void GraphCoarsener::mergeLeaves(const LevelGraph &fine,
                                 std::vector<std::uint32_t> &representative) {
  for (std::uint32_t u = 0; u < fine.nodeCount(); ++u) {
    if (fine.fixed[u] || fine.degree(u) != 1 || representative[u] != none) continue;
    const std::uint32_t v = fine.neighbour[fine.offset[u]];
    if (fine.fixed[v]) continue;
    if (fine.degree(v) == 1) {
      // A component of two nodes becomes one.
      representative[u] = representative[v] = std::min(u, v);
    } else {
      representative[u] = v;
      representative[v] = v;
    }
  }
}

void GraphCoarsener::matchHeavyEdges(const LevelGraph &fine,
                                     std::vector<std::uint32_t> &representative) {
  const std::uint32_t n = fine.nodeCount();
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  // Ties broken by id: the order is unique, whatever the sort's threads do.
  tbb::parallel_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const double wa = fine.nodeWeight[a], wb = fine.nodeWeight[b];
    return wa < wb || (wa == wb && a < b);
  });
  // taken[u]: u is fixed or in a cluster. A byte a node, because the walk
  // below visits the nodes in weight order, which scatters over the ids: a
  // byte array stays in the cache where the representatives would not.
  std::vector<std::uint8_t> taken(n);
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, n),
                    [&](const tbb::blocked_range<std::uint32_t> &r) {
                      for (std::uint32_t u = r.begin(); u < r.end(); ++u)
                        taken[u] = fine.fixed[u] || representative[u] != none;
                    });
  const MatchCandidates candidates(fine, order, taken);
  const auto isFree = [&](std::uint32_t v) { return !taken[v]; };
  // On meshes the choice among equal partners looks at the pairs matched so
  // far, by node.
  const bool mesh = AlignedPartner::applies(fine);
  std::vector<std::uint32_t> mate(mesh ? n : 0, none);
  // partner[i]: whom the i-th node of the order is matched with.
  std::vector<std::uint32_t> partner(n, none);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t u = order[i];
    if (taken[u]) continue;
    std::uint32_t best = candidates.firstFree(i, taken);
    if (best == MatchCandidates::unknown) best = heaviestNeighbour(fine, u, isFree);
    if (best == none) continue;
    if (mesh) {
      best = AlignedPartner::choose(fine, u, best, taken, mate);
      mate[u] = best;
      mate[best] = u;
    }
    partner[i] = best;
    taken[u] = taken[best] = 1;
  }
  // Every node is in one pair at most: the pairs are written in parallel.
  tbb::parallel_for(
      tbb::blocked_range<std::uint32_t>(0, n), [&](const tbb::blocked_range<std::uint32_t> &r) {
        for (std::uint32_t i = r.begin(); i < r.end(); ++i)
          if (partner[i] != none)
            representative[order[i]] = representative[partner[i]] = std::min(order[i], partner[i]);
      });
}

template <class Eligible>
std::uint32_t GraphCoarsener::heaviestNeighbour(const LevelGraph &fine, std::uint32_t u,
                                                Eligible eligible) {
  std::uint32_t best = none;
  double bestScore = 0;
  for (std::uint64_t j = fine.offset[u]; j < fine.offset[u + 1]; ++j) {
    const std::uint32_t v = fine.neighbour[j];
    if (!eligible(v)) continue;
    const double score = AlignedPartner::score(fine, u, j);
    // Rows are sorted by id, so the first of equal scores is the lowest id.
    if (best == none || score > bestScore) {
      best = v;
      bestScore = score;
    }
  }
  return best;
}

void GraphCoarsener::attachUnmatched(const LevelGraph &fine,
                                     std::vector<std::uint32_t> &representative) {
  // A node whose neighbours were all matched before its turn (the many
  // neighbours of a few hubs in a graph with heavy tails) would stay alone,
  // and such graphs would stop shrinking after a few levels: it joins the
  // cluster of its neighbour of the largest relative edge weight. Where the
  // matching left few alone (meshes, groups) they stay: clusters of even
  // size approximate the energy best.
  std::uint32_t alone = 0;
  for (std::uint32_t u = 0; u < fine.nodeCount(); ++u)
    alone += !fine.fixed[u] && representative[u] == none && fine.degree(u) > 0;
  if (alone < attachShare * fine.nodeCount()) return;
  for (std::uint32_t u = 0; u < fine.nodeCount(); ++u) {
    if (fine.fixed[u] || representative[u] != none) continue;
    const std::uint32_t best = heaviestNeighbour(
        fine, u, [&](std::uint32_t v) { return !fine.fixed[v] && representative[v] != none; });
    if (best != none) representative[u] = representative[best];
  }
}

void GraphCoarsener::pairEdgeless(const LevelGraph &fine,
                                  std::vector<std::uint32_t> &representative) {
  // Nodes without edges only repel the others and feel gravitation: any two
  // of them may share a cluster, and without this a graph of many small
  // components would stop shrinking.
  std::uint32_t waiting = none;
  for (std::uint32_t u = 0; u < fine.nodeCount(); ++u) {
    if (fine.fixed[u] || fine.degree(u) != 0 || representative[u] != none) continue;
    if (waiting == none) {
      waiting = u;
    } else {
      representative[u] = representative[waiting] = waiting;
      waiting = none;
    }
  }
}

LevelGraph GraphCoarsener::buildCoarse(const LevelGraph &fine,
                                       const std::vector<std::uint32_t> &parent,
                                       std::uint32_t coarseCount) {
  const std::uint32_t n = fine.nodeCount();
  // The members of every cluster, in id order.
  std::vector<std::uint32_t> memberStart(std::size_t{coarseCount} + 1, 0), members(n);
  for (std::uint32_t u = 0; u < n; ++u) ++memberStart[parent[u] + 1];
  for (std::uint32_t c = 0; c < coarseCount; ++c) memberStart[c + 1] += memberStart[c];
  {
    std::vector<std::uint32_t> fill(memberStart.begin(), memberStart.end() - 1);
    for (std::uint32_t u = 0; u < n; ++u) members[fill[parent[u]]++] = u;
  }
  LevelGraph coarse;
  coarse.nodeWeight.assign(coarseCount, 0.0);
  coarse.fixed.assign(coarseCount, 0);
  std::vector<std::uint64_t> rowStart(std::size_t{coarseCount} + 1, 0);
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, coarseCount),
                    [&](const tbb::blocked_range<std::uint32_t> &r) {
                      for (std::uint32_t c = r.begin(); c < r.end(); ++c) {
                        double weight = 0;
                        std::uint64_t arcs = 0;
                        for (std::uint32_t i = memberStart[c]; i < memberStart[c + 1]; ++i) {
                          const std::uint32_t u = members[i];
                          weight += fine.nodeWeight[u];
                          arcs += fine.degree(u);
                          if (fine.fixed[u]) coarse.fixed[c] = 1;
                        }
                        coarse.nodeWeight[c] = weight;
                        rowStart[c + 1] = arcs;
                      }
                    });
  for (std::uint32_t c = 0; c < coarseCount; ++c) rowStart[c + 1] += rowStart[c];
  RawVector<LevelGraph::Arc> arcs(rowStart[coarseCount]);
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, coarseCount),
                    [&](const tbb::blocked_range<std::uint32_t> &r) {
                      for (std::uint32_t c = r.begin(); c < r.end(); ++c) {
                        std::uint64_t at = rowStart[c];
                        for (std::uint32_t i = memberStart[c]; i < memberStart[c + 1]; ++i) {
                          const std::uint32_t u = members[i];
                          for (std::uint64_t j = fine.offset[u]; j < fine.offset[u + 1]; ++j)
                            arcs[at++] = {parent[fine.neighbour[j]], fine.edgeWeight[j]};
                        }
                      }
                    });
  coarse.setRows(rowStart, arcs);
  return coarse;
}

} // namespace linlog
