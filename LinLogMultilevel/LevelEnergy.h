#pragma once
// The LinLog energy of one level, summed exactly.
#include <vector>

#include "LevelGraph.h"
#include "LevelRefiner.h"

namespace linlog {

/// The energy that LevelRefiner minimises on `level` at `positions`
/// (x[u * dim + k]): edges, all pairs and gravitation, as the LinLog energy
/// of a graph defines them, with the level's summed weights. O(n^2 + m), one
/// thread: for the coarsest level, to choose between candidate layouts.
/// The sum is ExactEnergy's, over the level's arrays.
class LevelEnergy {
public:
  static double exact(const LevelGraph &level, const std::vector<double> &positions,
                      const RefineSettings &settings);
};

} // namespace linlog
