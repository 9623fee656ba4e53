#include "LevelEnergy.h"

#include <cmath>

namespace linlog {

namespace {

double kernel(double x, double k) { return k == 0 ? std::log(x) : std::pow(x, k) / k; }

double distance(const double *a, const double *b, unsigned dim) {
  double sum = 0;
  for (unsigned k = 0; k < dim; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(sum);
}

} // namespace

double LevelEnergy::exact(const LevelGraph &level, const std::vector<double> &positions,
                          const RefineSettings &settings) {
  const unsigned dim = settings.dim == 3 ? 3 : 2;
  const std::size_t n = level.nodeCount();
  auto at = [&](std::size_t u) { return &positions[u * dim]; };
  double attraction = 0, repulsion = 0, gravitation = 0;
  double centre[3] = {0, 0, 0}, weightSum = 0;
  for (std::size_t u = 0; u < n; ++u) {
    weightSum += level.nodeWeight[u];
    for (unsigned k = 0; k < dim; ++k) centre[k] += level.nodeWeight[u] * at(u)[k];
    // Each edge is in both rows: half of it from each end.
    for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j) {
      const double x = distance(at(u), at(level.neighbour[j]), dim);
      if (x > 0) attraction += 0.5 * level.edgeWeight[j] * kernel(x, settings.attrExponent);
    }
    for (std::size_t v = u + 1; v < n; ++v) {
      const double x = distance(at(u), at(v), dim);
      if (x > 0)
        repulsion += level.nodeWeight[u] * level.nodeWeight[v] * kernel(x, settings.repuExponent);
    }
  }
  if (weightSum > 0)
    for (unsigned k = 0; k < dim; ++k) centre[k] /= weightSum;
  for (std::size_t u = 0; u < n; ++u) {
    const double x = distance(at(u), centre, dim);
    if (x > 0) gravitation += level.nodeWeight[u] * kernel(x, settings.attrExponent);
  }
  return attraction - settings.repuFactor * repulsion + settings.gravFactor * gravitation;
}

} // namespace linlog
