#pragma once
// The refinement of one level: LinLog forces on all nodes at once.
#include <cstdint>
#include <functional>
#include <vector>

#include <LinLogEnergy/BarnesHutTree.h>

#include "LevelGraph.h"

namespace linlog {

/// What the refinement minimises and how hard it tries.
struct RefineSettings {
  unsigned dim = 2;
  double attrExponent = 1.0;
  double repuExponent = 0.0;
  /// The scaled factors of the finest graph: every level minimises the same energy.
  double repuFactor = 1.0;
  double gravFactor = 0.0;
  /// Barnes-Hut opening angle: a cell narrower than theta x its distance acts as one body.
  double theta = 1.0;
  unsigned maxIterations = 100;
  /// Converged when an accepted step moves the nodes by less than this
  /// fraction of the mean edge length (root mean square).
  double tolerance = 1e-3;
};

/// How a refinement ended.
struct RefineOutcome {
  unsigned iterations = 0;
  bool converged = false;
  /// False when `keepGoing` asked to stop.
  bool completed = true;
};

/// Minimises the LinLog energy of one level from given positions by
/// preconditioned gradient descent, every node's direction computed from
/// the same positions (Jacobi), so all nodes are computed in parallel. A
/// node's direction is its negative energy gradient divided by the mean
/// absolute curvature of its terms (for LinLog's own exponents the repulsion
/// curvature is the divisor of the LinLog engine). Each node scales its
/// direction by a gain of its own, which grows while the node's energy keeps
/// falling along its moves and shrinks when a move overshoots, and keeps a
/// share of its last move (momentum), so that clusters drifting as a whole
/// speed up. After each trial step the slope of the energy along the move,
/// measured at the new positions, accepts the step (the energy fell, as far
/// as a quadratic along the move says) or rejects it and shrinks a global
/// step factor. The size of the whole layout, the slowest mode of such a
/// descent, is set exactly (rescale) at the start, after iterations 1, 2, 4,
/// 8, ... and at the end. Converged when an accepted step moves the nodes by
/// less than `tolerance` mean edge lengths. Repulsion by Barnes-Hut on a tree rebuilt
/// every iteration. Every sum has a fixed order over chunks that depend on
/// the level only, so the result does not depend on the thread count.
/// One iteration is O(n log n + m); buffers are allocated once per level.
class LevelRefiner {
public:
  /// No coordinate goes beyond this: sums of positions (barycentres, offsets)
  /// stay finite, and every position stays a finite float.
  static const double farthest;

  LevelRefiner(const LevelGraph &level, const RefineSettings &settings);

  /// Moves the positions (x[u * dim + k]) of the movable nodes. `keepGoing`
  /// is asked after every iteration with the number done, and within an
  /// iteration of a large level every 32,768 nodes per thread with the
  /// number done before it; false stops the refinement and keeps the positions of the
  /// last accepted step.
  RefineOutcome refine(std::vector<double> &positions,
                       const std::function<bool(unsigned)> &keepGoing);

  /// The energy gradient at `positions` (zero for fixed nodes), with the
  /// Barnes-Hut repulsion of the settings; for checks.
  std::vector<double> gradient(const std::vector<double> &positions);

  /// Scales the layout about its barycentre to the size of lowest energy,
  /// exactly (no Barnes-Hut): with logarithmic repulsion a scale s adds
  /// -K ln s to the repulsion, K the sum of the weight products of all
  /// pairs, and multiplies attraction and gravitation by s^a, so the best s
  /// solves s^a = K / (a L). The size is the slowest mode of a descent in
  /// which every node moves by its own forces: a layout one level finer
  /// than the one it was shaped on is too tight or too wide as a whole.
  /// Leaves the layout as it is (returns 1) when the energy has no such
  /// minimum (other repulsion exponents, fixed nodes, negative weight
  /// sums). Returns the scale applied.
  double rescale(std::vector<double> &positions);

private:
  struct Slopes {
    double alongOld = 0; // gradient . previous directions
    double alongNew = 0; // gradient . new directions
    double dirSquares = 0;
    double edgeLength = 0;
    double edgeCount = 0;
    bool interrupted = false; // the host asked to stop within the evaluation
  };
  /// What one evaluation reports besides its slopes.
  struct Evaluation {
    /// Asked between slices of a large level with `iteration`; null: never asked.
    const std::function<bool(unsigned)> *keepGoing = nullptr;
    unsigned iteration = 0;
    /// Receives the energy gradient when not null.
    std::vector<double> *gradient = nullptr;
  };
  Slopes evaluate(const std::vector<double> &pos, const std::vector<double> &oldDir,
                  std::vector<double> &newDir, const Evaluation &call);
  template <unsigned D, bool LinearAttraction, bool LogRepulsion>
  Slopes evaluateWith(const std::vector<double> &pos, const std::vector<double> &oldDir,
                      std::vector<double> &newDir, const Evaluation &call);
  /// Runs body(chunk, begin, end) over the chunks of [0, items) in parallel,
  /// slice by slice, asking `call.keepGoing` between slices (and before the
  /// first with `askFirst`); false when it said stop.
  template <class Body>
  bool inSlices(std::size_t items, std::size_t chunk, bool askFirst, const Evaluation &call,
                Body &&body) const;
  void adaptGains(bool afterStep, const std::vector<double> &dir, Slopes &slopes);
  void computeBarycentre(const std::vector<double> &pos);
  double extent(const std::vector<double> &pos);
  /// Attraction and gravitation at `pos`, the terms that scale by s^a.
  double scalingTerms(const std::vector<double> &pos);
  void step(const std::vector<double> &from, const std::vector<double> &dir, double alpha,
            double cap, std::vector<double> &to) const;

  const LevelGraph &level_;
  RefineSettings settings_;
  BarnesHutTree tree_;
  std::vector<double> repulsion_; // per node: the tree's sums (axes, then curvature)
  std::vector<Slopes> chunkSlopes_;
  std::vector<double> chunkSums_; // barycentre and gravitation sums per chunk
  double movable_ = 0;
  std::size_t chunk_ = 256;      // nodes per chunk of every parallel loop
  std::vector<double> gain_;     // per-node step factor
  std::vector<double> velocity_; // the latest move, before the global step factor
  std::vector<double> slopeOld_; // per node: gradient . previous direction
  std::vector<double> slopeNew_; // per node: gradient . new direction
  double barycentre_[3] = {0, 0, 0};
  double barycentrePull_[3] = {0, 0, 0}; // sum_v w_v |p_v - b|^(a-2) (b - p_v) x gravFactor
  double weightSum_ = 0;
  double baryShare_ = 1; // d barycentre / d (weight x position)
};

} // namespace linlog
