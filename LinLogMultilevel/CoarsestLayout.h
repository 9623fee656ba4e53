#pragma once
// The layout of the coarsest level, by the LinLog engine itself.
#include <vector>

#include "LevelGraph.h"
#include "WorkProgress.h"

namespace linlog {

/// What the engine needs to lay out the coarsest level.
struct CoarsestSettings {
  bool is3D = false;
  double attrExponent = 1.0;
  double repuExponent = 0.0;
  /// The user's gravitation factor (the engine scales it for the level).
  double gravitationFactor = 0.05;
};

/// Runs the LinLog engine (its node-by-node step search, its exponent
/// schedule that untangles first) on the coarsest level: a few dozen nodes,
/// where its care costs nothing and gives every finer level a good start.
/// The level's edge weights reach the engine as user weights (w - 1) / 100,
/// so that it weighs each edge exactly w. Fixed nodes keep their places.
/// Exact repulsion up to `exactLimit` nodes, the engine's octree above it.
class CoarsestLayout {
public:
  static constexpr unsigned exactLimit = 1000;
  static constexpr unsigned exactIterations = 100;
  static constexpr unsigned octreeIterations = 100;

  /// Moves `positions` (x[u * dim + k]); false when the host stopped or
  /// cancelled the run (the positions reached are kept).
  static bool place(const LevelGraph &level, const CoarsestSettings &settings,
                    std::vector<double> &positions, WorkProgress &progress, double stageWork);
  /// The planned work of `place` for a level of `nodes` nodes, in node-iterations.
  static double plannedWork(unsigned nodes);
};

} // namespace linlog
