/*
 * Flattens a level's rows into the edge list that ExactEnergy reads, and returns the total of its
 * terms under the refiner's exponents and factors.
 */
#include "LevelEnergy.h"

#include <LinLogModel/ExactEnergy.h>
#include <LinLogModel/WeightedLayout.h>
#include <utility>

namespace linlog {

double LevelEnergy::exact(const LevelGraph &level, const std::vector<double> &positions,
                          const RefineSettings &settings) {
  // The rows list each edge from both ends; the sum takes it once.
  std::vector<std::pair<vlt::node, vlt::node>> ends;
  std::vector<double> weights;
  for (std::uint32_t u = 0; u < level.nodeCount(); ++u)
    for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j)
      if (level.neighbour[j] > u) {
        // Both lists grow together, so weights[i] belongs to ends[i].
        ends.emplace_back(vlt::node(u), vlt::node(level.neighbour[j]));
        weights.push_back(level.edgeWeight[j]);
      }
  WeightedLayout layout;
  // Any value but 3 means 2, as in LevelRefiner's constructor, so both read the positions with the
  // same stride.
  layout.dim = settings.dim == 3 ? 3 : 2;
  layout.positions = positions;
  layout.nodeWeight = level.nodeWeight;
  layout.edgeEnds = ends;
  layout.edgeWeight = weights;
  EnergyModel model;
  model.attrExponent = settings.attrExponent;
  model.repuExponent = settings.repuExponent;
  model.factors.repuFactor = settings.repuFactor;
  model.factors.gravFactor = settings.gravFactor;
  model.dim = layout.dim;
  return ExactEnergy(layout, model).terms().total();
}

} // namespace linlog
