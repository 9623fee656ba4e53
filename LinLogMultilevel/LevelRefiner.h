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
  /// Converged when an accepted step, at its whole length, moves the nodes
  /// by less than this fraction of the mean edge length (root mean square).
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
/// limited-memory quasi-Newton descent (DescentHistory), every node's
/// gradient computed from the same positions (Jacobi), so all nodes are
/// computed in parallel. The starting inverse Hessian is the diagonal of the
/// nodes' mean absolute curvatures (for LinLog's own exponents the
/// repulsion curvature is the divisor of the LinLog engine); the recent
/// moves turn it into steps along the layout's collective modes (a group
/// drawing together, a cluster drifting as a whole). After each trial step
/// the slope of the energy along the move, measured at the new positions,
/// accepts the step (the energy fell, as far as a quadratic along the move
/// says) or rejects it and shrinks a global step factor. The size of the
/// whole layout is set exactly (rescale) at the start, after iterations 1,
/// 2, 4, 8, ... and at the end; the gradient and curvatures follow the
/// scale s without a new evaluation (with logarithmic repulsion the
/// repulsion's force scales by 1/s and its curvature by 1/s^2, the other
/// terms' by s^(a-1) and s^(a-2); the Barnes-Hut cells scale with the
/// points). Converged when an accepted step, at its whole length, would
/// move the nodes by less than `tolerance` mean edge lengths, or
/// (logarithmic repulsion) lowers the energy by less than a 10^7th of K,
/// the sum of all pairs' weight products times the repulsion factor.
/// Repulsion by Barnes-Hut on a tree rebuilt every iteration; the passes
/// that write positions measure them (barycentre, box) as they go, and one
/// iteration joins its threads about a dozen times. Every sum has a fixed order
/// over chunks that depend on the level only, so the result does not depend
/// on the thread count. One iteration is O(n log n + m); buffers are
/// allocated once per level.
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
  /// Barnes-Hut repulsion of the settings, and each node's inverse curvature
  /// into `inverseCurvature` when not null; for checks.
  std::vector<double> gradient(const std::vector<double> &positions,
                               std::vector<double> *inverseCurvature = nullptr);

  /// After `rescale` scaled the positions evaluated last (by `refine` or
  /// `gradient`) by `scale`: turns their gradient and inverse curvatures
  /// into those of the scaled positions, from the parts of that evaluation.
  void scaleEvaluation(double scale, std::vector<double> &gradient,
                       std::vector<double> &inverseCurvature) const;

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
    double edgeLength = 0;
    double edgeCount = 0;
    bool interrupted = false; // the host asked to stop within the evaluation
  };
  /// What one evaluation reports besides its slopes.
  struct Evaluation {
    /// Asked between slices of a large level with `iteration`; null: never asked.
    const std::function<bool(unsigned)> *keepGoing = nullptr;
    unsigned iteration = 0;
    /// Receive the energy gradient and each node's inverse curvature when not null.
    std::vector<double> *gradient = nullptr;
    std::vector<double> *inverseCurvature = nullptr;
    /// chunkMeasures_ holds the measures of the positions evaluated.
    bool measured = false;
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
  /// What one chunk of nodes adds to the barycentre, and where its positions lie.
  struct ChunkMeasure {
    double weighted[3] = {0, 0, 0}; // sum of weight x position
    double weight = 0;
    double lo[3], hi[3];
    ChunkMeasure();
    void add(const double *p, double w, unsigned dim);
  };
  /// Fills chunkMeasures_ for `pos`; the passes that write positions (step,
  /// rescale) fill it as they go instead.
  void measure(const std::vector<double> &pos);
  /// The barycentre from chunkMeasures_ (of `pos`), and its pull.
  void settleBarycentre(const std::vector<double> &pos);
  void computeBarycentre(const std::vector<double> &pos);
  /// The longest side of the box about the positions of chunkMeasures_.
  double extent() const;
  /// K: the repulsion factor times the sum of all pairs' weight products.
  double pairWeight() const;
  /// Attraction and gravitation at `pos`, the terms that scale by s^a.
  double scalingTerms(const std::vector<double> &pos);
  /// to = from + alpha dir, each node's move capped; measures `to`.
  void step(const std::vector<double> &from, const std::vector<double> &dir, double alpha,
            double cap, std::vector<double> &to);

  const LevelGraph &level_;
  RefineSettings settings_;
  BarnesHutTree tree_;
  std::vector<double> repulsion_; // per node: the tree's sums (axes, then curvature)
  std::vector<Slopes> chunkSlopes_;
  std::vector<ChunkMeasure> chunkMeasures_;
  std::vector<double> chunkSums_; // gravitation and energy sums per chunk
  double movable_ = 0;
  std::size_t chunk_ = 256;      // nodes per chunk of every parallel loop
  double barycentre_[3] = {0, 0, 0};
  double barycentrePull_[3] = {0, 0, 0}; // sum_v w_v |p_v - b|^(a-2) (b - p_v) x gravFactor
  double weightSum_ = 0;
  double baryShare_ = 1; // d barycentre / d (weight x position)
};

} // namespace linlog
