#include "LevelRefiner.h"

#include "DescentHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace linlog {

namespace {

// Nodes per chunk of the parallel loops of a level with few edges per node.
// Chunks are the units of every sum, added in chunk order, so the thread
// count never changes a result.
constexpr std::size_t widestChunk = 256;
// Points per walk of the tree in the repulsion's parallel loop.
constexpr std::size_t repulsionChunk = 256;
// How many arcs ahead the arc loop asks for a neighbour's position.
constexpr std::uint64_t prefetchArcs = 24;
// Nodes per thread between two words to the host within one evaluation:
// slices of about the same time on any number of threads, and few enough
// that the threads rarely wait for each other at a slice's end.
constexpr std::size_t sliceNodes = 32768;

// Moves (and gradient changes) that shape the next direction.
constexpr unsigned historyPairs = 3;
// A step that lowers the energy by less than this share of its natural
// unit (LevelRefiner::refine) ends a level.
// (Measured: 1e-6 stops grids early, in their slow bending modes.)
constexpr double leastGain = 1e-7;

std::size_t chunkCount(std::size_t items, std::size_t size) { return (items + size - 1) / size; }

// Runs body(chunk, begin, end) for every chunk of [0, items), in parallel.
template <class Body> void forEachChunk(std::size_t items, std::size_t size, Body &&body) {
  tbb::parallel_for(std::size_t{0}, chunkCount(items, size),
                    [&](std::size_t c) { body(c, c * size, std::min(items, (c + 1) * size)); });
}

// The arcs of a level as the arc loop reads them.
template <unsigned D> struct Arcs {
  const double *positions;
  const std::uint32_t *neighbour;
  const float *weight;
  std::uint64_t count;

  // Neighbours lie anywhere in memory: their positions are asked for some
  // arcs ahead, so that the waits for memory overlap.
  void prefetch(std::uint64_t arc) const {
    if (arc + prefetchArcs < count)
      __builtin_prefetch(positions + std::size_t{neighbour[arc + prefetchArcs]} * D);
  }
};

/// What the arcs of one node add up to: sum t (p_u - p_v) per axis with
/// t = w |p_u - p_v|^(a - 2), sum |t|, and the lengths and number of the
/// arcs whose ends are apart.
struct ArcPull {
  double force[3] = {0, 0, 0};
  double factors = 0;
  double length = 0;
  double count = 0;
};

// Four arcs at a time in float vector registers (every x86-64 and ARM64
// has them), the differences taken in double first; the lanes are added in
// a fixed order at the end.
using Lanes = float __attribute__((vector_size(4 * sizeof(float))));
using LaneMask = std::int32_t __attribute__((vector_size(4 * sizeof(float))));
constexpr unsigned laneCount = sizeof(Lanes) / sizeof(float);

double laneSum(Lanes v) { return (double(v[0]) + double(v[1])) + (double(v[2]) + double(v[3])); }

/// The pull of arcs [first, last) on p under linear attraction (t = w / d).
/// Ends so near that float cannot tell them apart pull nowhere, as ends on
/// one spot.
template <unsigned D>
ArcPull linearPull(const double *p, const Arcs<D> &arcs, std::uint64_t first, std::uint64_t last) {
  Lanes force[D] = {}, factors = {}, length = {}, count = {};
  const Lanes one = {1, 1, 1, 1};
  const LaneMask noSign = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
  for (std::uint64_t j = first; j < last; j += laneCount) {
    // Lanes past the row stay at distance 0 and weight 0.
    Lanes d[D] = {}, weight = {};
    for (unsigned l = 0; l < laneCount && j + l < last; ++l) {
      arcs.prefetch(j + l);
      const double *q = arcs.positions + std::size_t{arcs.neighbour[j + l]} * D;
      for (unsigned k = 0; k < D; ++k) d[k][l] = static_cast<float>(p[k] - q[k]);
      weight[l] = arcs.weight[j + l];
    }
    Lanes d2 = {};
    for (unsigned k = 0; k < D; ++k) d2 += d[k] * d[k];
    const LaneMask apart = d2 > std::numeric_limits<float>::min();
    Lanes distance;
    for (unsigned l = 0; l < laneCount; ++l) distance[l] = std::sqrt(d2[l]);
    const Lanes t = (Lanes)((LaneMask)(weight / distance) & apart);
    for (unsigned k = 0; k < D; ++k) force[k] += t * d[k];
    factors += (Lanes)((LaneMask)t & noSign);
    length += (Lanes)((LaneMask)distance & apart);
    count += (Lanes)((LaneMask)one & apart);
  }
  ArcPull pull;
  for (unsigned k = 0; k < D; ++k) pull.force[k] = laneSum(force[k]);
  pull.factors = laneSum(factors);
  pull.length = laneSum(length);
  pull.count = laneSum(count);
  return pull;
}

} // namespace

const double LevelRefiner::farthest = std::numeric_limits<float>::max() / 64;

LevelRefiner::LevelRefiner(const LevelGraph &level, const RefineSettings &settings)
    : level_(level), settings_(settings) {
  settings_.dim = settings.dim == 3 ? 3 : 2;
  // Coarse levels have few nodes with many edges each: smaller chunks keep
  // every thread busy. The size depends on the level only.
  const double meanDegree =
      level.nodeCount() > 0 ? double(level.arcCount()) / level.nodeCount() : 0;
  chunk_ = static_cast<std::size_t>(widestChunk * 64 / (64 + meanDegree));
  chunk_ = std::clamp<std::size_t>(std::min<std::size_t>(chunk_, level.nodeCount() / 64), 8,
                                   widestChunk);
  for (std::uint32_t u = 0; u < level.nodeCount(); ++u) movable_ += level.fixed[u] ? 0 : 1;
}

LevelRefiner::ChunkMeasure::ChunkMeasure() {
  for (unsigned k = 0; k < 3; ++k) {
    lo[k] = std::numeric_limits<double>::infinity();
    hi[k] = -lo[k];
  }
}

void LevelRefiner::ChunkMeasure::add(const double *p, double w, unsigned dim) {
  weight += w;
  for (unsigned k = 0; k < dim; ++k) {
    weighted[k] += w * p[k];
    // Minimum and maximum are exact in any order.
    lo[k] = std::min(lo[k], p[k]);
    hi[k] = std::max(hi[k], p[k]);
  }
}

void LevelRefiner::measure(const std::vector<double> &pos) {
  const unsigned dim = settings_.dim;
  chunkMeasures_.assign(chunkCount(level_.nodeCount(), chunk_), ChunkMeasure());
  forEachChunk(level_.nodeCount(), chunk_, [&](std::size_t c, std::size_t begin, std::size_t end) {
    ChunkMeasure m;
    for (std::size_t u = begin; u < end; ++u) m.add(&pos[u * dim], level_.nodeWeight[u], dim);
    chunkMeasures_[c] = m;
  });
}

double LevelRefiner::extent() const {
  double side = 0;
  for (unsigned k = 0; k < settings_.dim; ++k) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const ChunkMeasure &m : chunkMeasures_) {
      lo = std::min(lo, m.lo[k]);
      hi = std::max(hi, m.hi[k]);
    }
    side = std::max(side, hi - lo);
  }
  return side;
}

void LevelRefiner::computeBarycentre(const std::vector<double> &pos) {
  measure(pos);
  settleBarycentre(pos);
}

void LevelRefiner::settleBarycentre(const std::vector<double> &pos) {
  const std::size_t n = level_.nodeCount();
  const unsigned dim = settings_.dim;
  const std::size_t chunks = chunkCount(n, chunk_);
  double total[4] = {0, 0, 0, 0};
  for (const ChunkMeasure &m : chunkMeasures_) {
    for (unsigned k = 0; k < 3; ++k) total[k] += m.weighted[k];
    total[3] += m.weight;
  }
  // As the energy defines it: without positive total weight the barycentre
  // is the plain weighted sum.
  weightSum_ = total[3];
  baryShare_ = weightSum_ > 0 ? 1 / weightSum_ : 1;
  for (unsigned k = 0; k < 3; ++k) barycentre_[k] = k < dim ? total[k] * baryShare_ : 0;

  // Moving one node moves the barycentre too; the gravitation of every node
  // towards it adds this pull, shared by the nodes in proportion to their weight.
  const double a = settings_.attrExponent;
  chunkSums_.assign(4 * chunks, 0.0);
  forEachChunk(n, chunk_, [&](std::size_t c, std::size_t begin, std::size_t end) {
    double sum[4] = {0, 0, 0, 0};
    for (std::size_t u = begin; u < end; ++u) {
      double d2 = 0;
      for (unsigned k = 0; k < dim; ++k) {
        const double d = barycentre_[k] - pos[u * dim + k];
        d2 += d * d;
      }
      if (!(d2 > 0)) continue;
      const double t =
          level_.nodeWeight[u] * (a == 1 ? 1 / std::sqrt(d2) : std::pow(d2, 0.5 * (a - 2)));
      for (unsigned k = 0; k < dim; ++k) sum[k] += t * (barycentre_[k] - pos[u * dim + k]);
    }
    std::copy(sum, sum + 4, &chunkSums_[4 * c]);
  });
  for (unsigned k = 0; k < 3; ++k) barycentrePull_[k] = 0;
  for (std::size_t c = 0; c < chunks; ++c)
    for (unsigned k = 0; k < dim; ++k) barycentrePull_[k] += chunkSums_[4 * c + k];
  for (unsigned k = 0; k < dim; ++k) barycentrePull_[k] *= settings_.gravFactor;
}

template <class Body>
bool LevelRefiner::inSlices(std::size_t items, std::size_t chunk, bool askFirst,
                            const Evaluation &call, Body &&body) const {
  // Slices of whole chunks, with a word to the host between them, so that a
  // stop is seen within a fraction of a second even on one thread.
  const std::size_t slice =
      std::max<std::size_t>(1, sliceNodes * tbb::this_task_arena::max_concurrency() / chunk) * chunk;
  for (std::size_t first = 0; first < items; first += slice) {
    if ((first > 0 || askFirst) && call.keepGoing != nullptr &&
        !(*call.keepGoing)(call.iteration))
      return false;
    const std::size_t last = std::min(items, first + slice);
    tbb::parallel_for(first / chunk, chunkCount(last, chunk), [&](std::size_t c) {
      body(c, c * chunk, std::min(items, (c + 1) * chunk));
    });
  }
  return true;
}

LevelRefiner::Slopes LevelRefiner::evaluate(const std::vector<double> &pos,
                                            const std::vector<double> &oldDir,
                                            std::vector<double> &newDir, const Evaluation &call) {
  const bool linear = settings_.attrExponent == 1;
  const bool log = settings_.repuExponent == 0;
  auto run = [&](auto dim) {
    constexpr unsigned D = decltype(dim)::value;
    if (linear && log) return evaluateWith<D, true, true>(pos, oldDir, newDir, call);
    if (linear) return evaluateWith<D, true, false>(pos, oldDir, newDir, call);
    if (log) return evaluateWith<D, false, true>(pos, oldDir, newDir, call);
    return evaluateWith<D, false, false>(pos, oldDir, newDir, call);
  };
  return settings_.dim == 3 ? run(std::integral_constant<unsigned, 3>{})
                            : run(std::integral_constant<unsigned, 2>{});
}

template <unsigned D, bool LinearAttraction, bool LogRepulsion>
LevelRefiner::Slopes
LevelRefiner::evaluateWith(const std::vector<double> &pos, const std::vector<double> &oldDir,
                           std::vector<double> &newDir, const Evaluation &call) {
  const std::size_t n = level_.nodeCount();
  if (!call.measured) measure(pos);
  settleBarycentre(pos);
  tree_.build(std::span<const double>(pos.data(), n * D),
              std::span<const double>(level_.nodeWeight.data(), n), D);
  const std::size_t chunks = chunkCount(n, chunk_);
  chunkSlopes_.assign(chunks, Slopes{});
  repulsion_.resize(n * (D + 1));

  const double a = settings_.attrExponent;
  const double r = settings_.repuExponent;
  // The mean absolute curvature of a term w F_k(d) over the D axes: its
  // Hessian has the eigenvalue (k - 1) w d^(k-2) along the pair and w d^(k-2)
  // across it (D - 1 times).
  const double attrCurvature = (std::fabs(a - 1) + (D - 1)) / D;
  const double repuCurvature = (std::fabs(r - 1) + (D - 1)) / D;
  const double theta = settings_.theta;
  const double R = settings_.repuFactor;
  const double G = settings_.gravFactor;
  const double *b = barycentre_;

  // Plain pointers, which the compiler need not reload after every store.
  const double *at = pos.data();
  const std::uint64_t *rowStart = level_.offset.data();
  const std::uint32_t *neighbours = level_.neighbour.data();
  const float *edgeWeights = level_.edgeWeight.data();
  const Arcs<D> arcs{at, neighbours, edgeWeights, level_.arcCount()};
  // The repulsion goes through the points in tree order, where nearby
  // points share a walk, and lands at each node's place.
  const std::vector<std::uint32_t> &order = tree_.order();
  auto repulsionBody = [&](std::size_t begin, std::size_t end) {
    double sums[repulsionChunk * (D + 1)];
    tree_.repulsion<D>(static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), theta,
                       r, sums);
    for (std::size_t i = begin; i < end; ++i)
      std::copy_n(&sums[(i - begin) * (D + 1)], D + 1, &repulsion_[order[i] * std::size_t{D + 1}]);
  };
  // The rest goes through the nodes in their own order, over their rows.
  auto chunkBody = [&](std::size_t c, std::size_t begin, std::size_t end) {
    Slopes s;
    for (std::size_t u = begin; u < end; ++u) {
      double *nd = &newDir[std::size_t{u} * D];
      if (level_.fixed[u]) {
        for (unsigned k = 0; k < D; ++k) nd[k] = 0;
        continue;
      }
      const double *pu = at + std::size_t{u} * D;
      double g[D] = {};
      double h = 0;
      if constexpr (LinearAttraction) {
        const ArcPull pull = linearPull<D>(pu, arcs, rowStart[u], rowStart[u + 1]);
        for (unsigned k = 0; k < D; ++k) g[k] = pull.force[k];
        h = pull.factors * attrCurvature;
        s.edgeLength += pull.length;
        s.edgeCount += pull.count;
      } else {
        for (std::uint64_t j = rowStart[u]; j < rowStart[u + 1]; ++j) {
          arcs.prefetch(j);
          const double *pv = at + std::size_t{neighbours[j]} * D;
          double d2 = 0;
          for (unsigned k = 0; k < D; ++k) d2 += (pu[k] - pv[k]) * (pu[k] - pv[k]);
          // Ends on one spot pull nowhere.
          if (!(d2 > 0)) continue;
          const double d = std::sqrt(d2);
          s.edgeLength += d;
          s.edgeCount += 1;
          const double t = edgeWeights[j] * std::pow(d, a - 2);
          for (unsigned k = 0; k < D; ++k) g[k] += t * (pu[k] - pv[k]);
          h += std::fabs(t) * attrCurvature;
        }
      }
      const double wu = level_.nodeWeight[u];
      if (wu != 0) {
        const double coefficient = R * wu;
        const double *repulsion = &repulsion_[u * (D + 1)];
        for (unsigned k = 0; k < D; ++k) g[k] -= coefficient * repulsion[k];
        const double hRepulsion = std::fabs(coefficient) * repulsion[D];
        h += hRepulsion * repuCurvature;
        double d2 = 0;
        for (unsigned k = 0; k < D; ++k) d2 += (pu[k] - b[k]) * (pu[k] - b[k]);
        if (d2 > 0) {
          const double t =
              LinearAttraction ? G * wu / std::sqrt(d2) : G * wu * std::pow(d2, 0.5 * (a - 2));
          for (unsigned k = 0; k < D; ++k) g[k] += t * (pu[k] - b[k]);
          h += std::fabs(t) * attrCurvature;
        }
        for (unsigned k = 0; k < D; ++k) g[k] += wu * baryShare_ * barycentrePull_[k];
      }
      // Without curvature there is no step length to scale by: the node
      // waits, as a LinLog node does whose energy is linear in its position.
      bool finite = h > 0 && std::isfinite(h);
      for (unsigned k = 0; k < D && finite; ++k) {
        nd[k] = -g[k] / h;
        finite = std::isfinite(nd[k]);
      }
      if (!finite)
        for (unsigned k = 0; k < D; ++k) nd[k] = 0;
      if (call.gradient != nullptr)
        for (unsigned k = 0; k < D; ++k) (*call.gradient)[std::size_t{u} * D + k] = g[k];
      if (call.inverseCurvature != nullptr) (*call.inverseCurvature)[u] = finite ? 1 / h : 0;
      const double *od = &oldDir[std::size_t{u} * D];
      double along = 0;
      for (unsigned k = 0; k < D; ++k)
        if (std::isfinite(g[k])) along += g[k] * od[k];
      s.alongOld += along;
    }
    chunkSlopes_[c] = s;
  };
  Slopes total;
  const std::size_t points = order.size();
  // A large level asks between the two passes too.
  total.interrupted = !inSlices(points, repulsionChunk, false, call,
                                [&](std::size_t, std::size_t begin, std::size_t end) {
                                  repulsionBody(begin, end);
                                }) ||
                      !inSlices(n, chunk_, points > sliceNodes, call, chunkBody);
  for (const Slopes &s : chunkSlopes_) {
    total.alongOld += s.alongOld;
    total.edgeLength += s.edgeLength;
    total.edgeCount += s.edgeCount;
  }
  return total;
}

void LevelRefiner::step(const std::vector<double> &from, const std::vector<double> &dir,
                        double alpha, double cap, std::vector<double> &to) {
  const unsigned dim = settings_.dim;
  chunkMeasures_.resize(chunkCount(level_.nodeCount(), chunk_));
  forEachChunk(level_.nodeCount(), chunk_, [&](std::size_t c, std::size_t begin, std::size_t end) {
    ChunkMeasure m;
    for (std::size_t u = begin; u < end; ++u) {
      double move[3] = {0, 0, 0};
      double length2 = 0;
      for (unsigned k = 0; k < dim; ++k) {
        move[k] = alpha * dir[u * dim + k];
        length2 += move[k] * move[k];
      }
      // No node jumps farther than a fraction of the layout's size in one
      // step, nor beyond `farthest` (an energy without a lower bound, from
      // negative weights, would drive nodes out of the float range).
      const double scale = length2 > cap * cap ? cap / std::sqrt(length2) : 1.0;
      bool finite = true;
      for (unsigned k = 0; k < dim; ++k) {
        to[u * dim + k] = from[u * dim + k] + scale * move[k];
        finite = finite && std::isfinite(to[u * dim + k]) && std::fabs(to[u * dim + k]) <= farthest;
      }
      if (!finite)
        for (unsigned k = 0; k < dim; ++k) to[u * dim + k] = from[u * dim + k];
      m.add(&to[u * dim], level_.nodeWeight[u], dim);
    }
    chunkMeasures_[c] = m;
  });
}

double LevelRefiner::scalingTerms(const std::vector<double> &pos) {
  const std::size_t n = level_.nodeCount();
  const unsigned dim = settings_.dim;
  const double a = settings_.attrExponent;
  const std::size_t chunks = chunkCount(n, chunk_);
  computeBarycentre(pos);
  std::vector<double> sums(chunks, 0.0);
  auto term = [a](double d2) { return a == 1 ? std::sqrt(d2) : std::pow(d2, 0.5 * a) / a; };
  forEachChunk(n, chunk_, [&](std::size_t c, std::size_t begin, std::size_t end) {
    double attraction = 0, gravitation = 0;
    for (std::size_t u = begin; u < end; ++u) {
      const double *pu = &pos[u * dim];
      // Rows list every edge from both ends: each end takes half.
      for (std::uint64_t j = level_.offset[u]; j < level_.offset[u + 1]; ++j) {
        const double *pv = &pos[std::size_t{level_.neighbour[j]} * dim];
        double d2 = 0;
        for (unsigned k = 0; k < dim; ++k) d2 += (pu[k] - pv[k]) * (pu[k] - pv[k]);
        attraction += 0.5 * level_.edgeWeight[j] * term(d2);
      }
      double d2 = 0;
      for (unsigned k = 0; k < dim; ++k) d2 += (pu[k] - barycentre_[k]) * (pu[k] - barycentre_[k]);
      gravitation += level_.nodeWeight[u] * term(d2);
    }
    sums[c] = attraction + settings_.gravFactor * gravitation;
  });
  double total = 0;
  for (double s : sums) total += s;
  return total;
}

double LevelRefiner::pairWeight() const {
  double weight = 0, squares = 0;
  for (double w : level_.nodeWeight) {
    weight += w;
    squares += w * w;
  }
  return settings_.repuFactor * 0.5 * (weight * weight - squares);
}

double LevelRefiner::rescale(std::vector<double> &positions) {
  const double a = settings_.attrExponent;
  const std::size_t n = level_.nodeCount();
  if (settings_.repuExponent != 0 || !(a > 0) || movable_ < double(n) || n < 2) return 1;
  const double pairs = pairWeight();
  const double growing = scalingTerms(positions);
  const double scale = std::pow(pairs / (a * growing), 1 / a);
  if (!(pairs > 0) || !(growing > 0) || !std::isfinite(scale) || !(scale > 0)) return 1;
  const unsigned dim = settings_.dim;
  forEachChunk(n, chunk_, [&](std::size_t c, std::size_t begin, std::size_t end) {
    ChunkMeasure m;
    for (std::size_t u = begin; u < end; ++u) {
      for (unsigned k = 0; k < dim; ++k) {
        double &x = positions[u * dim + k];
        x = barycentre_[k] + scale * (x - barycentre_[k]);
      }
      m.add(&positions[u * dim], level_.nodeWeight[u], dim);
    }
    chunkMeasures_[c] = m;
  });
  return scale;
}

void LevelRefiner::scaleEvaluation(double scale, std::vector<double> &gradient,
                                   std::vector<double> &inverseCurvature) const {
  const unsigned dim = settings_.dim;
  const double a = settings_.attrExponent;
  const double R = settings_.repuFactor;
  const double repuCurvature = (std::fabs(settings_.repuExponent - 1) + (dim - 1)) / dim;
  // Rescaling acts on logarithmic repulsion only; the rest of the energy is
  // homogeneous of degree a.
  const double otherForce = std::pow(scale, a - 1), otherCurvature = std::pow(scale, a - 2);
  const double repulsionForce = 1 / scale, repulsionCurvature = 1 / (scale * scale);
  forEachChunk(level_.nodeCount(), chunk_, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t u = begin; u < end; ++u) {
      const double coefficient = R * level_.nodeWeight[u];
      // The evaluation left each node's tree sums in repulsion_.
      const double *repulsion = &repulsion_[u * (dim + 1)];
      double *g = &gradient[u * dim];
      bool finite = true;
      for (unsigned k = 0; k < dim; ++k) {
        const double fromRepulsion = coefficient != 0 ? -coefficient * repulsion[k] : 0;
        g[k] = (g[k] - fromRepulsion) * otherForce + fromRepulsion * repulsionForce;
        finite = finite && std::isfinite(g[k]);
      }
      // A node the evaluation gave no curvature keeps none.
      double &inverse = inverseCurvature[u];
      if (!(inverse > 0)) continue;
      const double fromRepulsion =
          coefficient != 0 ? std::fabs(coefficient) * repulsion[dim] * repuCurvature : 0;
      const double h =
          (1 / inverse - fromRepulsion) * otherCurvature + fromRepulsion * repulsionCurvature;
      inverse = finite && h > 0 && std::isfinite(h) ? 1 / h : 0;
    }
  });
}

std::vector<double> LevelRefiner::gradient(const std::vector<double> &positions,
                                           std::vector<double> *inverseCurvature) {
  const std::size_t values = std::size_t{level_.nodeCount()} * settings_.dim;
  std::vector<double> result(values, 0.0), none(values, 0.0), dir(values, 0.0);
  Evaluation call;
  call.gradient = &result;
  if (inverseCurvature != nullptr) inverseCurvature->assign(level_.nodeCount(), 0.0);
  call.inverseCurvature = inverseCurvature;
  evaluate(positions, none, dir, call);
  return result;
}

RefineOutcome LevelRefiner::refine(std::vector<double> &positions,
                                   const std::function<bool(unsigned)> &keepGoing) {
  RefineOutcome outcome;
  if (movable_ == 0) {
    outcome.converged = true;
    return outcome;
  }
  const std::size_t n = level_.nodeCount();
  const std::size_t values = n * settings_.dim;
  // The accepted point's gradient and inverse curvatures, and the same at
  // the trial point; the evaluation's own (preconditioned) direction is
  // not needed beside them.
  std::vector<double> trial(positions), gradient(values, 0.0), trialGradient(values, 0.0);
  std::vector<double> curvature(n, 0.0), trialCurvature(n, 0.0);
  std::vector<double> steepest(values, 0.0), dir(values, 0.0);
  DescentHistory history(values, settings_.dim, chunk_, historyPairs);
  const double energyUnit = settings_.repuExponent == 0 ? pairWeight() : 0;
  rescale(positions);
  measure(positions);
  Evaluation call;
  call.keepGoing = &keepGoing;
  // Every evaluation finds its positions measured: by the pass that wrote them.
  call.measured = true;
  call.gradient = &gradient;
  call.inverseCurvature = &curvature;
  if (evaluate(positions, dir, steepest, call).interrupted) {
    outcome.completed = false;
    return outcome;
  }
  double alpha = 1.0;
  // The layout's size, and the slope along the direction: a rejected step
  // changes neither.
  double side = extent();
  double descent = -history.direction(gradient, curvature, dir);
  for (unsigned it = 1; it <= settings_.maxIterations; ++it) {
    if (!(descent > 0)) {
      // The recent moves bend the direction uphill: start afresh.
      history.clear();
      descent = -history.direction(gradient, curvature, dir);
    }
    if (!(descent > 0)) {
      outcome.converged = true;
      break;
    }
    const double cap = side > 0 ? 0.25 * side : std::numeric_limits<double>::infinity();
    step(positions, dir, alpha, cap, trial);
    const double trialSide = extent();
    call.gradient = &trialGradient;
    call.inverseCurvature = &trialCurvature;
    Slopes next = evaluate(trial, dir, steepest, call);
    // A stop within the evaluation leaves the last accepted positions.
    if (next.interrupted) {
      outcome.completed = false;
      break;
    }
    // The slope along the move at the new positions: below `descent` the
    // energy fell (as far as a quadratic along the move says).
    const double slope = next.alongOld;
    const double secant = descent + slope > 0 ? descent / (descent + slope) : 2.0;
    outcome.iterations = it;
    if (slope < descent) {
      // The whole step, before the step factor shortened it: its length
      // is the estimate of the distance to the minimum.
      const double wholeStep = history.record(positions, trial, gradient, trialGradient) / alpha;
      // The energy fell by about the mean slope along the step times its length.
      const double gain = 0.5 * alpha * (descent - slope);
      positions.swap(trial);
      gradient.swap(trialGradient);
      curvature.swap(trialCurvature);
      alpha = std::min(1.0, alpha * 1.5);
      const double edgeLength = next.edgeCount > 0 ? next.edgeLength / next.edgeCount : side;
      side = trialSide;
      // With logarithmic repulsion the energy's natural unit is K, what a
      // doubling of the layout's size changes in the repulsion (ln 2 x K):
      // a step that gains less than `leastGain` of it ends the level too.
      if (wholeStep / std::sqrt(std::max(movable_, 1.0)) < settings_.tolerance * edgeLength ||
          (energyUnit > 0 && gain < leastGain * energyUnit)) {
        outcome.converged = true;
        break;
      }
      // The size drifts fastest in a level's first iterations: it is set
      // exactly after iterations 1, 2, 4, 8, ..., the recent moves scaled
      // with it (a restart would cost the long, slow modes of meshes).
      if ((it & (it - 1)) == 0) {
        const double scale = rescale(positions);
        if (scale != 1) {
          history.rescale(scale);
          side = extent();
          scaleEvaluation(scale, gradient, curvature);
        }
      }
      descent = -history.direction(gradient, curvature, dir);
    } else {
      alpha *= std::clamp(secant, 0.1, 0.5);
    }
    call.iteration = it;
    if (!keepGoing(it)) {
      outcome.completed = false;
      break;
    }
  }
  rescale(positions);
  return outcome;
}

} // namespace linlog
