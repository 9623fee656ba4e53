/*
 * Turns a coarse layout into start positions for the next finer level. The placement first counts
 * the children of each cluster and derives one offset radius from the coarse layout, then writes
 * every fine node on its own. It reads only coarse positions and the fine start, never another
 * fine node's new place, so the parallel loop needs no order.
 */
#include "LevelProlongation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tbb/parallel_for.h>

#include "LevelRefiner.h"
#include "SeededHash.h"

namespace linlog {

namespace {

// Nodes per chunk of the edge-length sum: the chunks' sums are added in
// chunk order, so the thread count never changes the radius.
constexpr std::size_t lengthChunk = 4096;

constexpr double infinity = std::numeric_limits<double>::infinity();

// The box starts inside out, so the first position sets both bounds. In two dimensions the third
// axis stays infinite, and the side must be taken over the first dim axes only.
struct LengthSum {
  double length = 0;
  double count = 0;
  double lo[3] = {infinity, infinity, infinity};
  double hi[3] = {-infinity, -infinity, -infinity};
};

} // namespace

double LevelProlongation::offsetRadius(const LevelGraph &g, const std::vector<double> &pos,
                                       unsigned dim) {
  const std::size_t n = g.nodeCount();
  const std::size_t chunks = (n + lengthChunk - 1) / lengthChunk;
  std::vector<LengthSum> sums(chunks);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    LengthSum s;
    for (std::size_t u = c * lengthChunk; u < std::min(n, (c + 1) * lengthChunk); ++u) {
      const double *pu = &pos[u * dim];
      for (unsigned k = 0; k < dim; ++k) {
        s.lo[k] = std::min(s.lo[k], pu[k]);
        s.hi[k] = std::max(s.hi[k], pu[k]);
      }
      for (std::uint64_t j = g.offset[u]; j < g.offset[u + 1]; ++j) {
        const double *pv = &pos[std::size_t{g.neighbour[j]} * dim];
        double d2 = 0;
        for (unsigned k = 0; k < dim; ++k) d2 += (pu[k] - pv[k]) * (pu[k] - pv[k]);
        s.length += std::sqrt(d2);
        // An edge is met from both ends, which doubles length and count alike and leaves their
        // mean unchanged.
        s.count += 1;
      }
    }
    sums[c] = s;
  });
  LengthSum total;
  for (const LengthSum &s : sums) {
    total.length += s.length;
    total.count += s.count;
    for (unsigned k = 0; k < 3; ++k) {
      total.lo[k] = std::min(total.lo[k], s.lo[k]);
      total.hi[k] = std::max(total.hi[k], s.hi[k]);
    }
  }
  double side = 0;
  for (unsigned k = 0; k < dim; ++k) side = std::max(side, total.hi[k] - total.lo[k]);
  // A length of 30 over 6 arcs gives 0.5; 100 nodes without edges in a box of side 20 give 0.2.
  double radius = total.count > 0 && total.length > 0
                      ? 0.1 * total.length / total.count
                      : 0.1 * side / std::sqrt(static_cast<double>(n));
  // The negated test also catches NaN, which an empty level yields as 0 / 0.
  if (!(radius > 0) || !std::isfinite(radius)) radius = 1;
  return radius;
}

void LevelProlongation::place(const Levels &levels, const std::vector<double> &coarse,
                              std::vector<double> &fine) {
  const LevelGraph &g = levels.fine;
  const std::vector<std::uint32_t> &parent = levels.parent;
  const unsigned dim = levels.dim;
  std::vector<std::uint32_t> children(levels.coarse.nodeCount(), 0);
  for (std::uint32_t c : parent) ++children[c];
  const double radius = offsetRadius(levels.coarse, coarse, dim);
  fine.resize(std::size_t{g.nodeCount()} * dim);
  tbb::parallel_for(std::uint32_t{0}, g.nodeCount(), [&](std::uint32_t u) {
    const std::uint32_t c = parent[u];
    const double *own = &coarse[std::size_t{c} * dim];
    double *p = &fine[std::size_t{u} * dim];
    // This test comes before the one for lone nodes, which would give a fixed node its cluster's
    // place instead of its start.
    if (g.fixed[u]) {
      std::copy_n(&levels.fineStart[std::size_t{u} * dim], dim, p);
      return;
    }
    if (children[c] == 1) {
      std::copy_n(own, dim, p);
      return;
    }
    double pull[3] = {0, 0, 0}, weight = 0;
    if (g.degree(u) <= followedDegree)
      for (std::uint64_t j = g.offset[u]; j < g.offset[u + 1]; ++j) {
        // Magnitudes keep the mean within the neighbours' range when weights are negative. A
        // neighbour in the same cluster adds weight but no pull: with a second one 6 away and
        // equal weights, the node moves 3.
        const double w = std::fabs(g.edgeWeight[j]);
        const double *q = &coarse[std::size_t{parent[g.neighbour[j]]} * dim];
        weight += w;
        for (unsigned k = 0; k < dim; ++k) pull[k] += w * (q[k] - own[k]);
      }
    for (unsigned k = 0; k < dim; ++k) {
      p[k] = own[k] + radius * seededUnit(levels.seed, levels.level, u, k) +
             (weight > 0 ? pull[k] / weight : 0);
      // An axis that is NaN or too far out falls back to the cluster's coordinate.
      if (!(std::fabs(p[k]) <= LevelRefiner::farthest)) p[k] = own[k];
    }
  });
}

} // namespace linlog
