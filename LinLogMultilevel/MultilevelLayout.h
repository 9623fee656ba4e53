#pragma once
// The multilevel minimiser of the LinLog energy.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginProgress.h>
#include <velto/RunPhases.h>

#include "GraphCoarsener.h"
#include "LevelGraph.h"
#include "LevelRefiner.h"
#include "WorkProgress.h"

namespace linlog {

/// What a multilevel run minimises and how hard it works.
struct MultilevelSettings {
  /// Beyond this every level runs to its convergence anyway, and the
  /// iteration budgets stay far inside the range of an unsigned.
  static constexpr unsigned greatestQuality = 1000;

  bool is3D = false;
  double attrExponent = 1.0;
  double repuExponent = 0.0;
  /// The user's gravitation factor, scaled as LinLog scales it.
  double gravitationFactor = 0.05;
  /// Barnes-Hut opening angle of the refinement.
  double theta = 1.0;
  /// 1 (fast) up to `greatestQuality` (larger values count as it): scales
  /// the iterations of every level.
  unsigned quality = 2;
  /// Refine the given positions (true) or lay the graph out afresh.
  bool fromStartPositions = false;
  /// Seeds the coarsest start and the offsets of children from their parent.
  std::uint64_t seed = 1;
  /// 0 = every hardware thread.
  unsigned threads = 0;
};

/// Minimises the LinLog energy of a whole graph: coarsens it level by level
/// down to a few dozen nodes (GraphCoarsener), refines the coarsest level
/// from sixteen seeded random starts and keeps the layout of lowest exact
/// energy (LevelEnergy), then for every finer level
/// places each node at its cluster's position with a small seeded offset
/// and refines all nodes at once (LevelRefiner), coarse levels with many
/// iterations, fine ones with few. Start positions given by the user are
/// refined where they stand, on the finest level only. Fixed nodes ("skip
/// nodes" and isolated ones) keep their start positions at every level. The same input, settings
/// and seed give the same layout whatever the thread count. About O((n log n + m) x iterations of
/// the finest level).
class MultilevelLayout {
public:
  MultilevelLayout(const vlt::Graph &graph, vlt::PluginProgress *progress);

  /// Moves the nodes of `layout` (which holds the start positions) to a
  /// layout of low energy. A stop keeps a position for every node (the
  /// levels below the one that ran take their clusters' positions); false
  /// only for a cancel.
  bool run(vlt::LayoutProperty &layout, const vlt::DoubleProperty *userWeight,
           const vlt::BooleanProperty *skip, const MultilevelSettings &settings);

  /// The phases of the last run (coarsening, the coarsest layout, the
  /// carried candidates' levels together, each finer level, writing the
  /// positions), which together take its time.
  const vlt::RunPhases &phases() const { return phases_; }

private:
  static constexpr unsigned coarsestNodes = 32;
  /// A coarsest level of at most this many nodes is laid out from `coarsestStarts` starts.
  static constexpr unsigned severalStartsNodes = 1000;
  static constexpr unsigned coarsestStarts = 16;
  /// The best this many coarsest layouts are refined down to a level of at
  /// most `choiceNodes` nodes, where the lowest energy wins; as far down as
  /// their extra work stays within `carriedShare` of the run's planned work
  /// or `carriedWork` node-iterations (small graphs: every level).
  static constexpr unsigned carriedStarts = 4;
  static constexpr unsigned choiceNodes = 1000;
  static constexpr double carriedShare = 0.05;
  static constexpr double carriedWork = 1e6;
  /// Levels of at most this many nodes open cells within `preciseTheta` at least.
  static constexpr unsigned preciseLevelNodes = 20000;
  static constexpr double preciseTheta = 0.5;
  /// Levels that cost less than this many nodes an iteration (arcs counted
  /// as in the budgets) are refined on one thread: their parallel loops
  /// spend more on handing out work than on the work (measured on 15
  /// threads: 20 % faster an iteration on one thread at 320 and 740, even
  /// at 1,460, 7 % slower at 2,970).
  static constexpr double serialLevelCost = 1000;

  bool runInArena(vlt::LayoutProperty &layout, const vlt::DoubleProperty *userWeight,
                  const vlt::BooleanProperty *skip);
  /// False when the host stopped or cancelled the run meanwhile.
  bool buildHierarchy(const vlt::DoubleProperty *userWeight, const vlt::BooleanProperty *skip);
  /// Reads the finest level's start from `layout` and restricts it to every
  /// coarser level; measures its box for the random coarsest starts.
  void takeStart(const vlt::LayoutProperty &layout);
  void restrictStart(std::size_t level);
  /// The coarsest layouts from several starts, best first (at most carriedStarts).
  bool layOutCoarsest(std::vector<std::vector<double>> &kept, WorkProgress &work);
  /// Refines the candidates down to level `choice`; `pos` gets the one of lowest energy there.
  bool chooseCandidate(const std::vector<std::vector<double>> &candidates, std::size_t choice,
                       std::vector<double> &pos, WorkProgress &work);
  std::size_t choiceLevel() const;
  /// Prolongs `pos` from level `upper` down to `lower`, refining every level
  /// while `going`, each its own phase, and drops each level left. False after a stop.
  bool descend(std::size_t upper, std::size_t lower, std::vector<double> &pos, WorkProgress &work,
               bool going);
  /// Prolongs one candidate from level `upper` down to `lower`, refining
  /// every level until a stop, and adds their iterations; safe on several
  /// threads at once (it records no phase). False after a stop.
  bool carry(std::size_t upper, std::size_t lower, std::vector<double> &pos, WorkProgress &work,
             unsigned &iterations);
  bool refineLevel(std::size_t level, std::vector<double> &pos, WorkProgress &work,
                   unsigned &iterations);
  /// Closes the phase that started at the end of the last one.
  void endPhase(const std::string &name, const LevelGraph &level, std::size_t iterations);
  RefineSettings refineSettings() const;
  void placeCoarsestAtRandom(std::vector<double> &pos, unsigned candidate) const;
  void prolong(std::size_t level, const std::vector<double> &coarse,
               std::vector<double> &fine) const;
  unsigned iterationBudget(std::size_t level) const;
  void writePositions(const std::vector<double> &pos, vlt::LayoutProperty &layout) const;

  const vlt::Graph &graph_;
  vlt::PluginProgress *progress_;
  MultilevelSettings settings_;
  unsigned dim_ = 2;
  double repuFactor_ = 1;
  double gravFactor_ = 0;
  std::vector<LevelGraph> levels_;
  /// parents_[l][u]: the node of level l + 1 that holds node u of level l.
  std::vector<std::vector<std::uint32_t>> parents_;
  /// Start positions of every level (the restriction of the finest one).
  std::vector<std::vector<double>> start_;
  /// The box of the finest start positions, where the coarsest starts are spread.
  double startLow_[3] = {0, 0, 0}, startHigh_[3] = {0, 0, 0};
  vlt::RunPhases phases_;
  std::chrono::steady_clock::time_point phaseStart_;
  unsigned coarsestIterations_ = 0;
};

} // namespace linlog
