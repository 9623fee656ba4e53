#include "MultilevelLayout.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/task_arena.h>
#include <velto/ArenaConcurrency.h>

#include <LinLogModel/EnergyFactors.h>
#include <LinLogModel/LinLogWeights.h>

#include "ArcSampler.h"
#include "ConcurrentStarts.h"
#include "LevelEnergy.h"
#include "LevelProlongation.h"
#include "LevelRefiner.h"
#include "SeededHash.h"

namespace linlog {

namespace {

// A level that shrinks by less than this share is the last one: further
// steps would cost a level each for almost nothing.
constexpr double leastShrink = 0.05;
// What an arc costs in an iteration, in nodes: a node's Barnes-Hut walk
// visits about a hundred cells, an arc is one distance (measured: an edge,
// two arcs, costs about a 25th of a node). Coarse levels still hold up to
// `coarseArcsPerNode` arcs a node, and their budgets count those arcs.
constexpr double arcCost = 1.0 / 50;

// The coarse levels of graphs without much locality would keep nearly all
// the arcs of the finest one on far fewer nodes (a random graph of 1M
// nodes: 3.5M edges on 8,400 nodes): their light edges are thinned to
// about this many arcs a node (ArcSampler), unbiased in the attraction.
// Measured on planted partitions over five seeds: at 32 the silhouettes of
// the groups fall by 0.003 (10k and 100k nodes, 20 groups), at 16 the
// energy rises by up to 0.1 %; at 128 levels of up to a few thousand nodes
// stay whole and the larger ones keep energy and silhouette within the
// seeds' spread.
constexpr double coarseArcsPerNode = 128;

double iterationCost(const LevelGraph &level) {
  return level.nodeCount() + arcCost * static_cast<double>(level.arcCount());
}

} // namespace

MultilevelLayout::MultilevelLayout(const vlt::Graph &graph, vlt::PluginProgress *progress)
    : graph_(graph), progress_(progress) {}

bool MultilevelLayout::run(vlt::LayoutProperty &layout, const vlt::DoubleProperty *userWeight,
                           const vlt::BooleanProperty *skip, const MultilevelSettings &settings) {
  settings_ = settings;
  settings_.quality = std::clamp(settings.quality, 1u, MultilevelSettings::greatestQuality);
  dim_ = settings.is3D ? 3 : 2;
  // The first phase includes the arena's start, whose threads may take a
  // while to come on a loaded machine: the phases add up to the run.
  phaseStart_ = std::chrono::steady_clock::now();
  tbb::task_arena arena(vlt::arenaConcurrency(settings.threads));
  return arena.execute([&] { return runInArena(layout, userWeight, skip); });
}

bool MultilevelLayout::runInArena(vlt::LayoutProperty &layout,
                                  const vlt::DoubleProperty *userWeight,
                                  const vlt::BooleanProperty *skip) {
  levels_.clear();
  parents_.clear();
  start_.clear();
  phases_.clear();
  const unsigned n = graph_.nodeCount();
  if (n == 0) return true;
  // A stop while the levels are built leaves every node at its start.
  const bool built = buildHierarchy(userWeight, skip);
  endPhase("coarsening", levels_.empty() ? LevelGraph{} : levels_[0], 0);
  if (!built) return progress_ == nullptr || progress_->currentState() != vlt::VLT_CANCEL;
  const std::size_t top = levels_.size() - 1;

  takeStart(layout);

  const LevelGraph &coarsest = levels_[top];
  const bool severalStarts = !settings_.fromStartPositions &&
                             coarsest.nodeCount() <= severalStartsNodes &&
                             std::count(coarsest.fixed.begin(), coarsest.fixed.end(), 0) > 0;
  // The best few coarsest layouts are carried down to the choice level and
  // the one of lowest exact energy there goes on.
  const std::size_t choice = severalStarts ? choiceLevel() : top;
  double planned = 0;
  for (std::size_t l = 0; l <= top; ++l)
    planned += static_cast<double>(levels_[l].nodeCount()) * iterationBudget(l);
  if (severalStarts)
    planned += (coarsestStarts - 1) * double(coarsest.nodeCount()) * iterationBudget(top);
  for (std::size_t l = choice; l < top; ++l)
    planned += (carriedStarts - 1) * double(levels_[l].nodeCount()) * iterationBudget(l);
  WorkProgress work(progress_, planned);

  std::vector<double> pos = start_[top];
  bool going = true;
  std::size_t reached = top;
  if (severalStarts) {
    std::vector<std::vector<double>> candidates;
    going = layOutCoarsest(candidates, work);
    endPhase("coarsest layout", coarsest, coarsestIterations_);
    pos = candidates.front();
    if (going && choice < top && candidates.size() > 1) {
      going = chooseCandidate(candidates, choice, pos, work);
      reached = choice;
    }
  } else if (!settings_.fromStartPositions) {
    placeCoarsestAtRandom(pos, 0);
  }
  if (work.cancelled()) return false;
  if (going && !severalStarts) {
    unsigned iterations = 0;
    going = refineLevel(top, pos, work, iterations);
    endPhase("level " + std::to_string(top), levels_[top], iterations);
    if (work.cancelled()) return false;
  }
  going = descend(reached, 0, pos, work, going);
  if (work.cancelled()) return false;
  if (going && reached == 0 && top > 0) {
    // The candidates were carried through the finest level itself (a small
    // graph): the chosen one is refined once more, to its convergence, so
    // that the finest level's own phase closes the run as for any graph.
    unsigned iterations = 0;
    going = refineLevel(0, pos, work, iterations);
    endPhase("level 0", levels_[0], iterations);
    if (work.cancelled()) return false;
  }

  writePositions(pos, layout);
  endPhase("writing positions", levels_[0], 0);
  if (going) work.finish();
  return !work.cancelled();
}

bool MultilevelLayout::descend(std::size_t upper, std::size_t lower, std::vector<double> &pos,
                               WorkProgress &work, bool going) {
  std::vector<double> finer;
  for (std::size_t l = upper; l-- > lower;) {
    prolong(l, pos, finer);
    pos.swap(finer);
    levels_[l + 1] = LevelGraph{};
    // After a stop every finer node takes its cluster's position.
    if (!going) continue;
    unsigned iterations = 0;
    going = refineLevel(l, pos, work, iterations);
    endPhase("level " + std::to_string(l), levels_[l], iterations);
    if (work.cancelled()) return false;
  }
  return going;
}

bool MultilevelLayout::carry(std::size_t upper, std::size_t lower, std::vector<double> &pos,
                             WorkProgress &work, unsigned &iterations) {
  std::vector<double> finer;
  bool going = true;
  for (std::size_t l = upper; l-- > lower;) {
    prolong(l, pos, finer);
    pos.swap(finer);
    // After a stop every finer node takes its cluster's position.
    if (!going) continue;
    unsigned levelIterations = 0;
    going = refineLevel(l, pos, work, levelIterations);
    iterations += levelIterations;
  }
  return going;
}

bool MultilevelLayout::chooseCandidate(const std::vector<std::vector<double>> &candidates,
                                       std::size_t choice, std::vector<double> &pos,
                                       WorkProgress &work) {
  const std::size_t top = levels_.size() - 1;
  const std::size_t count = candidates.size();
  std::vector<std::vector<double>> tried = candidates;
  std::vector<unsigned> iterations(count, 0);
  std::vector<char> completed(count, 0);
  std::vector<double> energy(count, std::numeric_limits<double>::infinity());
  const std::function<void(unsigned)> carryOne = [&](unsigned k) {
    completed[k] = carry(top, choice, tried[k], work, iterations[k]);
    if (completed[k]) energy[k] = LevelEnergy::exact(levels_[choice], tried[k], refineSettings());
  };
  ConcurrentStarts(static_cast<unsigned>(count), carryOne).run(work);
  // The candidates ran at once: their levels make one phase, named by the
  // level they reach.
  endPhase("carried starts", levels_[choice],
           std::accumulate(iterations.begin(), iterations.end(), 0u));
  // The lowest energy wins, the earlier start on a tie; a stopped candidate
  // goes on only when no finished one is there.
  std::size_t best = 0;
  for (std::size_t k = 1; k < count; ++k)
    if (completed[k] && (!completed[best] || energy[k] < energy[best])) best = k;
  pos = std::move(tried[best]);
  for (std::size_t l = choice + 1; l <= top; ++l) levels_[l] = LevelGraph{};
  return std::all_of(completed.begin(), completed.end(), [](char c) { return c != 0; }) &&
         !work.stopped();
}

std::size_t MultilevelLayout::choiceLevel() const {
  // The finest level that the extra candidates reach for a small share of
  // the run's work: on it the candidates' energies differ as the finest
  // level's do (on the coarsest, edges inside clusters are gone, and small
  // graphs, where every level is cheap, settled in a poorer arrangement).
  const std::size_t top = levels_.size() - 1;
  double whole = 0;
  for (std::size_t l = 0; l <= top; ++l) whole += iterationCost(levels_[l]) * iterationBudget(l);
  double carried = 0;
  std::size_t l = top;
  while (l > 0 && levels_[l - 1].nodeCount() <= choiceNodes) {
    carried += (carriedStarts - 1) * iterationCost(levels_[l - 1]) * iterationBudget(l - 1);
    if (carried > std::max(carriedShare * whole, carriedWork)) break;
    --l;
  }
  return l;
}

void MultilevelLayout::endPhase(const std::string &name, const LevelGraph &level,
                                std::size_t iterations) {
  const auto now = std::chrono::steady_clock::now();
  phases_.push_back({name, level.nodeCount(), level.arcCount() / 2,
                     static_cast<unsigned>(iterations),
                     std::chrono::duration<double>(now - phaseStart_).count()});
  phaseStart_ = now;
}

void MultilevelLayout::writePositions(const std::vector<double> &pos,
                                      vlt::LayoutProperty &layout) const {
  const LevelGraph &finest = levels_[0];
  for (unsigned u = 0; u < finest.nodeCount(); ++u) {
    if (finest.fixed[u]) continue;
    // A 2D run leaves the third coordinate as it was.
    vlt::Coord p = layout.getNodeValue(vlt::node(u));
    bool finite = true;
    for (unsigned k = 0; k < dim_; ++k) {
      p[k] = static_cast<float>(pos[std::size_t{u} * dim_ + k]);
      finite = finite && std::isfinite(p[k]);
    }
    // A node never takes a non-finite position: it keeps its start.
    if (finite) layout.setNodeValue(vlt::node(u), p);
  }
}

bool MultilevelLayout::refineLevel(std::size_t l, std::vector<double> &pos, WorkProgress &work,
                                   unsigned &iterations) {
  RefineSettings refine = refineSettings();
  refine.maxIterations = iterationBudget(l);
  // On small levels an accurate sum costs little, and a coarse one can
  // settle small graphs in a poorer layout.
  if (levels_[l].nodeCount() <= preciseLevelNodes)
    refine.theta = std::min(refine.theta, preciseTheta);
  const double size = levels_[l].nodeCount();
  LevelRefiner refiner(levels_[l], refine);
  unsigned reported = 0;
  RefineOutcome outcome;
  const auto refineAll = [&] {
    outcome = refiner.refine(pos, [&](unsigned done) {
      const double added = size * (done - reported);
      reported = done;
      return work.advance(added);
    });
  };
  if (iterationCost(levels_[l]) < serialLevelCost)
    tbb::task_arena(1).execute(refineAll);
  else
    refineAll();
  iterations = outcome.iterations;
  // A level that converged early hands its remaining share on; the host
  // may answer that report with a stop too.
  return outcome.completed && work.advance(size * (refine.maxIterations - outcome.iterations));
}

RefineSettings MultilevelLayout::refineSettings() const {
  RefineSettings refine;
  refine.dim = dim_;
  refine.attrExponent = settings_.attrExponent;
  refine.repuExponent = settings_.repuExponent;
  refine.repuFactor = repuFactor_;
  refine.gravFactor = gravFactor_;
  refine.theta = settings_.theta;
  return refine;
}

bool MultilevelLayout::layOutCoarsest(std::vector<std::vector<double>> &kept, WorkProgress &work) {
  // A few dozen nodes cost little, but a fold or a twist there would stay
  // in every finer level: the level is refined from several seeded random
  // starts and the layouts of lowest exact energy go on, best first.
  const std::size_t top = levels_.size() - 1;
  std::vector<std::vector<double>> layouts(coarsestStarts, start_[top]);
  std::vector<unsigned> iterations(coarsestStarts, 0);
  std::vector<char> completed(coarsestStarts, 0);
  std::vector<double> energy(coarsestStarts, std::numeric_limits<double>::infinity());
  const std::function<void(unsigned)> layOutOne = [&](unsigned k) {
    placeCoarsestAtRandom(layouts[k], k);
    completed[k] = refineLevel(top, layouts[k], work, iterations[k]);
    if (completed[k]) energy[k] = LevelEnergy::exact(levels_[top], layouts[k], refineSettings());
  };
  ConcurrentStarts(coarsestStarts, layOutOne).run(work);
  coarsestIterations_ = std::accumulate(iterations.begin(), iterations.end(), 0u);
  // A stopped start goes on only when no finished one is there; ties keep
  // the order of the starts.
  std::vector<unsigned> order;
  for (unsigned k = 0; k < coarsestStarts; ++k)
    if (completed[k]) order.push_back(k);
  if (order.empty()) order.push_back(0);
  std::stable_sort(order.begin(), order.end(),
                   [&](unsigned x, unsigned y) { return energy[x] < energy[y]; });
  kept.clear();
  for (std::size_t k = 0; k < order.size() && k < carriedStarts; ++k)
    kept.push_back(std::move(layouts[order[k]]));
  return order.size() == coarsestStarts && !work.stopped();
}

bool MultilevelLayout::buildHierarchy(const vlt::DoubleProperty *userWeight,
                                      const vlt::BooleanProperty *skip) {
  {
    // The weights of the host graph's edges serve the finest level only.
    const LinLogWeights weights = LinLogWeights::compute(graph_, userWeight);
    const EnergyFactors factors =
        EnergyFactors::scale(graph_, weights, settings_.attrExponent, settings_.repuExponent,
                             settings_.gravitationFactor);
    repuFactor_ = factors.repuFactor;
    gravFactor_ = factors.gravFactor;
    levels_.push_back(LevelGraph::fromGraph(graph_, weights, skip));
  }
  // A layout to start from is refined where it stands: coarse levels would
  // move whole clusters of it by an energy that only approximates its own.
  // Each level is coarsened from the whole one above it, not its thinned
  // copy, so that the clusters follow the graph's own edges; only a level
  // that is thinned keeps a whole copy, until the next one is built.
  LevelGraph whole;
  while (!settings_.fromStartPositions && levels_.back().nodeCount() > coarsestNodes) {
    Coarsening step = GraphCoarsener::coarsen(whole.nodeCount() > 0 ? whole : levels_.back());
    const double before = levels_.back().nodeCount();
    if (step.coarse.nodeCount() > (1 - leastShrink) * before) break;
    whole = LevelGraph{};
    const double arcs = coarseArcsPerNode * step.coarse.nodeCount();
    if (ArcSampler::threshold(step.coarse, arcs) > 0) {
      whole = step.coarse;
      ArcSampler::thin(step.coarse, levels_.size(), coarseArcsPerNode);
    }
    parents_.push_back(std::move(step.parent));
    levels_.push_back(std::move(step.coarse));
    // Coarsening a large graph takes a while: the host hears of it.
    if (progress_ != nullptr &&
        progress_->reportProgress(0, WorkProgress::steps) != vlt::VLT_CONTINUE)
      return false;
  }
  return true;
}

void MultilevelLayout::takeStart(const vlt::LayoutProperty &layout) {
  const std::size_t n = graph_.nodeCount();
  start_.assign(levels_.size(), {});
  start_[0].resize(n * dim_);
  struct Box {
    double low[3], high[3];
  };
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Minima and maxima do not depend on the order they are taken in.
  const Box box = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, n), Box{{inf, inf, inf}, {-inf, -inf, -inf}},
      [&](const tbb::blocked_range<std::size_t> &r, Box b) {
        for (std::size_t u = r.begin(); u < r.end(); ++u) {
          const vlt::Coord &p = layout.getNodeValue(vlt::node(static_cast<unsigned>(u)));
          for (unsigned k = 0; k < dim_; ++k) {
            start_[0][u * dim_ + k] = p[k];
            b.low[k] = std::min(b.low[k], double{p[k]});
            b.high[k] = std::max(b.high[k], double{p[k]});
          }
        }
        return b;
      },
      [&](Box x, const Box &y) {
        for (unsigned k = 0; k < 3; ++k) {
          x.low[k] = std::min(x.low[k], y.low[k]);
          x.high[k] = std::max(x.high[k], y.high[k]);
        }
        return x;
      });
  std::copy_n(box.low, 3, startLow_);
  std::copy_n(box.high, 3, startHigh_);
  for (unsigned k = 0; k < dim_; ++k)
    if (!(startHigh_[k] > startLow_[k]) || !std::isfinite(startHigh_[k] - startLow_[k])) {
      startLow_[k] = 0;
      startHigh_[k] = 1024;
    }
  for (std::size_t l = 1; l < levels_.size(); ++l) restrictStart(l);
}

void MultilevelLayout::restrictStart(std::size_t level) {
  // A cluster starts at the barycentre of its members (weighted by |weight|,
  // plain when they weigh nothing); a fixed node is its own cluster. Each
  // cluster sums its members in their order on the finer level, so that the
  // sums are the same on any number of threads.
  const LevelGraph &fine = levels_[level - 1];
  const std::vector<std::uint32_t> &parent = parents_[level - 1];
  const std::size_t coarseCount = levels_[level].nodeCount();
  const std::size_t fineCount = fine.nodeCount();
  std::vector<std::uint32_t> first(coarseCount + 1, 0);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, fineCount), [&](const auto &r) {
    for (std::size_t u = r.begin(); u < r.end(); ++u)
      std::atomic_ref(first[parent[u] + 1]).fetch_add(1, std::memory_order_relaxed);
  });
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<std::uint32_t> cursor(first.begin(), first.end() - 1), member(fineCount);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, fineCount), [&](const auto &r) {
    for (std::size_t u = r.begin(); u < r.end(); ++u)
      member[std::atomic_ref(cursor[parent[u]]).fetch_add(1, std::memory_order_relaxed)] =
          static_cast<std::uint32_t>(u);
  });
  const std::vector<double> &from = start_[level - 1];
  std::vector<double> &to = start_[level];
  to.resize(coarseCount * dim_);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, coarseCount), [&](const auto &r) {
    for (std::size_t c = r.begin(); c < r.end(); ++c) {
      std::sort(member.begin() + first[c], member.begin() + first[c + 1]);
      double sum[3] = {0, 0, 0}, plain[3] = {0, 0, 0}, weight = 0;
      for (std::uint32_t i = first[c]; i < first[c + 1]; ++i) {
        const std::size_t u = member[i];
        const double w = std::fabs(fine.nodeWeight[u]);
        weight += w;
        for (unsigned k = 0; k < dim_; ++k) {
          sum[k] += w * from[u * dim_ + k];
          plain[k] += from[u * dim_ + k];
        }
      }
      const double count = first[c + 1] - first[c];
      for (unsigned k = 0; k < dim_; ++k)
        to[c * dim_ + k] = weight > 0 ? sum[k] / weight : plain[k] / count;
    }
  });
}

void MultilevelLayout::placeCoarsestAtRandom(std::vector<double> &pos, unsigned candidate) const {
  // Spread over the box of the start positions, as "Random layout" spreads a graph.
  const double *lo = startLow_, *hi = startHigh_;
  const std::size_t top = levels_.size() - 1;
  const LevelGraph &coarsest = levels_[top];
  for (std::uint32_t u = 0; u < coarsest.nodeCount(); ++u) {
    if (coarsest.fixed[u]) continue;
    for (unsigned k = 0; k < dim_; ++k)
      pos[std::size_t{u} * dim_ + k] =
          lo[k] + (hi[k] - lo[k]) * 0.5 * (1 + seededUnit(settings_.seed + candidate, top, u, k));
  }
}

void MultilevelLayout::prolong(std::size_t level, const std::vector<double> &coarse,
                               std::vector<double> &fine) const {
  LevelProlongation::place({levels_[level], levels_[level + 1], parents_[level], start_[level],
                            dim_, settings_.seed, level},
                           coarse, fine);
}

unsigned MultilevelLayout::iterationBudget(std::size_t level) const {
  // The finest level decides the energy, and quasi-Newton steps there pay
  // most; the coarser levels arrange it and iterate less the larger they
  // are. Small levels, where groups and branches find their places, get a
  // share of a fixed number of node-iterations, so that a small graph is
  // refined to its convergence.
  const double q = settings_.quality;
  const double n = iterationCost(levels_[level]);
  // A layout refined where it stands has no coarse levels to shape it.
  const double finest = settings_.fromStartPositions ? 50 * q : 40 * q;
  const double byDepth = level == 0 ? finest : 10 * q * std::sqrt(iterationCost(levels_[0]) / n);
  const double bySize = 2e5 * q / n;
  return static_cast<unsigned>(std::min(500 * q, std::max(byDepth, bySize)));
}

} // namespace linlog
