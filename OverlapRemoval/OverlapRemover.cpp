#include "OverlapRemover.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <tuple>
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include "DelaunayEdges.h"
#include "ProximityStress.h"

namespace overlap {

namespace {

// An overlapping edge grows by at most this factor per step, so that one
// crowded spot does not tear the drawing (the value of the paper).
constexpr double maxGrowth = 1.5;
// Overlapping edges ask for 5 % more than touching: the compromise with
// the edges around them then lands near touching, in half the steps that
// asking for touching takes on crowded drawings (a fifth fewer).
constexpr double overshoot = 0.05;
// Edges without overlap weigh a tenth of the others: they keep the drawing's
// shape but yield to crowded spots, which takes a third fewer steps.
constexpr double clearEmphasis = 0.1;
// The triangulation is rebuilt every few steps only: the drawing moves
// smoothly, and building it costs as much as a step (every fifth rather than
// every third step: the same number of steps on 100,000 nodes, a tenth less
// time).
constexpr unsigned stepsPerTriangulation = 5;
// Tiles of the triangulation reach this many times the largest disc's
// reach into their neighbours: two discs overlap only when closer than two.
constexpr double haloReaches = 4;
// The last parting pass asks for a little more than touching, so that it
// does not creep towards the boundary.
constexpr double partingSlack = 1e-3;
// Discs on one point are first set this share of their reach apart.
constexpr double spreadShare = 1e-3;
// A float keeps about 7 digits: a part smaller than this share of the
// coordinates would be rounded away.
constexpr double floatShare = 2.5e-7;
constexpr unsigned maxPartingRounds = 200;
// Once the overlapping triangulation edges are this share of the nodes or
// fewer, the last parting pass finishes: the stress would take a third of
// its steps on the last hundredth of the overlaps (25 of 64 on 100,000
// nodes), which parting pair by pair clears in a few sweeps.
constexpr double tailShare = 0.01;
constexpr double goldenTurn = 2.399963229728653; // radians between sunflower seeds

} // namespace

OverlapRemover::OverlapRemover(DiscLayout &discs, double margin, vlt::PluginProgress *progress)
    : discs_(discs), margin_(margin), progress_(progress) {}

bool OverlapRemover::askToGoOn(unsigned step) {
  if (!progress_) return true;
  const vlt::ProgressState state = progress_->reportProgress(static_cast<int>(step), maxSteps);
  cancelled_ = state == vlt::VLT_CANCEL;
  stopped_ = state == vlt::VLT_STOP;
  return state == vlt::VLT_CONTINUE;
}

// The triangulation keeps one node per point, so movers that share a point
// are first laid on a tiny sunflower around it (a fixed one stays at its
// centre); the stress then spreads the seed as far as the discs need.
void OverlapRemover::spreadCoincident() {
  const unsigned n = discs_.size();
  std::vector<unsigned> order(n);
  std::iota(order.begin(), order.end(), 0u);
  auto at = [&](unsigned i) { return std::pair{discs_.x[i], discs_.y[i]}; };
  // On each point a fixed disc first, then by id.
  auto key = [&](unsigned i) { return std::tuple{discs_.x[i], discs_.y[i], !discs_.fixed[i], i}; };
  std::sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return key(a) < key(b); });
  for (unsigned first = 0, last; first < n; first = last) {
    for (last = first + 1; last < n && at(order[last]) == at(order[first]);) ++last;
    if (last - first < 2) continue;
    const double cx = discs_.x[order[first]], cy = discs_.y[order[first]];
    double reach = 0;
    for (unsigned k = first; k < last; ++k)
      reach = std::max(reach, discs_.reach(order[k]) + margin_ / 2);
    if (reach == 0) continue; // points without extent never overlap
    const double step =
        std::max(spreadShare * reach, 8 * floatShare * (std::abs(cx) + std::abs(cy) + reach));
    for (unsigned k = first + 1; k < last; ++k) {
      const unsigned i = order[k];
      if (discs_.fixed[i]) continue;
      const double seed = k - first, r = step * std::sqrt(seed);
      discs_.x[i] = cx + r * std::cos(seed * goldenTurn);
      discs_.y[i] = cy + r * std::sin(seed * goldenTurn);
    }
  }
  discs_.roundToStored();
}

// Per edge its length to aim for; the number of edges whose discs overlap.
std::size_t OverlapRemover::overlapTargets(const std::vector<NodePair> &edges,
                                           std::vector<double> &targets,
                                           std::vector<double> &emphasis) const {
  targets.resize(edges.size());
  emphasis.assign(edges.size(), clearEmphasis);
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, edges.size()), std::size_t(0),
      [&](const tbb::blocked_range<std::size_t> &range, std::size_t overlapping) {
        for (std::size_t k = range.begin(); k < range.end(); ++k) {
          const auto [i, j] = edges[k];
          double ux, uy, length;
          discs_.direction(i, j, ux, uy, length);
          const double reach = discs_.partingDistance(i, j, ux, uy, length, margin_);
          const bool movable = !(discs_.fixed[i] && discs_.fixed[j]);
          if (movable && length < reach) {
            ++overlapping;
            const double wanted = reach * (1 + overshoot);
            targets[k] = length > 0 ? std::min(wanted, maxGrowth * length) : wanted;
            emphasis[k] = 1;
          } else {
            targets[k] = length;
          }
        }
        return overlapping;
      },
      std::plus<>());
}

// Shifting every disc by the same vector keeps them apart; the mean
// displacement is the shift that moves them least (in the squared sense).
void OverlapRemover::recentre(const std::vector<double> &startX,
                              const std::vector<double> &startY) {
  const unsigned n = discs_.size();
  double dx = 0, dy = 0;
  for (unsigned i = 0; i < n; ++i) {
    dx += discs_.x[i] - startX[i];
    dy += discs_.y[i] - startY[i];
  }
  dx /= n;
  dy /= n;
  for (unsigned i = 0; i < n; ++i) {
    discs_.x[i] -= dx;
    discs_.y[i] -= dy;
  }
  discs_.roundToStored();
}

// Pairs still touching after the stress (rounding to floats, a stop at the
// step limit) are parted one by one along their line, in a fixed order,
// until the scan finds none.
void OverlapRemover::partRemaining() {
  for (unsigned round = 0; round < maxPartingRounds; ++round) {
    const std::vector<NodePair> pairs = OverlapScan(discs_, margin_).pairs();
    if (pairs.empty()) return;
    for (const auto &[i, j] : pairs) {
      double ux, uy, length;
      discs_.direction(i, j, ux, uy, length);
      const double reach = discs_.partingDistance(i, j, ux, uy, length, margin_);
      if (length >= reach) continue;
      const double scale = std::abs(discs_.x[i]) + std::abs(discs_.y[i]) + std::abs(discs_.x[j]) +
                           std::abs(discs_.y[j]);
      const double gap = reach * (1 + partingSlack) - length + floatShare * (scale + reach);
      const double shareI = discs_.fixed[i] ? 0 : discs_.fixed[j] ? 1 : 0.5;
      const double shareJ = 1 - shareI;
      discs_.x[i] = static_cast<float>(discs_.x[i] + shareI * gap * ux);
      discs_.y[i] = static_cast<float>(discs_.y[i] + shareI * gap * uy);
      discs_.x[j] = static_cast<float>(discs_.x[j] - shareJ * gap * ux);
      discs_.y[j] = static_cast<float>(discs_.y[j] - shareJ * gap * uy);
    }
  }
}

bool OverlapRemover::run(RemovalSummary &summary) {
  summary.pairsBefore = OverlapScan(discs_, margin_).count();
  summary.pairsAfter = summary.pairsBefore;
  if (summary.pairsBefore == 0) {
    askToGoOn(maxSteps);
    return !cancelled_;
  }
  const std::vector<double> startX = discs_.x, startY = discs_.y;
  spreadCoincident();
  ProximityStress stress(discs_);
  // Triangulated in tiles whose halos hold every pair that can overlap, and
  // those a little further apart.
  double largestReach = 0;
  for (unsigned i = 0; i < discs_.size(); ++i)
    largestReach = std::max(largestReach, discs_.reach(i) + margin_ / 2);
  const double halo = haloReaches * largestReach;
  std::vector<NodePair> triangulation;
  bool stressHasTriangulation = false;
  std::vector<double> targets, emphasis;
  for (unsigned step = 0; step < maxSteps && askToGoOn(step); ++step) {
    if (step % stepsPerTriangulation == 0) {
      triangulation = tiledDelaunayEdges(discs_.x, discs_.y, halo);
      stressHasTriangulation = false;
    }
    const std::size_t overlapping = overlapTargets(triangulation, targets, emphasis);
    if (overlapping > 0 && overlapping <= tailShare * discs_.size()) break;
    if (overlapping == 0) {
      // The triangulation is clear; pairs it does not join may still overlap.
      std::vector<NodePair> missed = OverlapScan(discs_, margin_).pairs();
      if (missed.empty()) break;
      std::vector<NodePair> joined;
      std::set_union(triangulation.begin(), triangulation.end(), missed.begin(), missed.end(),
                     std::back_inserter(joined));
      overlapTargets(joined, targets, emphasis);
      stress.setEdges(joined);
      stressHasTriangulation = false;
    } else if (!stressHasTriangulation) {
      stress.setEdges(triangulation);
      stressHasTriangulation = true;
    }
    stress.step(discs_, targets, emphasis);
    summary.iterations = step + 1;
  }
  if (cancelled_) return false;
  if (!stopped_) {
    if (!discs_.anyFixed()) recentre(startX, startY);
    partRemaining();
  }
  summary.pairsAfter = OverlapScan(discs_, margin_).count();
  if (!stopped_ && progress_) progress_->reportProgress(maxSteps, maxSteps);
  return true;
}

} // namespace overlap
