/*
 * Computes the weighted mean of the node positions in one pass.
 */
#include "WeightedLayout.h"

namespace linlog {

void WeightedLayout::barycentre(double *centre) const {
  for (unsigned k = 0; k < dim; ++k) centre[k] = 0;
  double weightSum = 0;
  for (std::size_t u = 0; u < nodeCount(); ++u) {
    weightSum += nodeWeight[u];
    for (unsigned k = 0; k < dim; ++k) centre[k] += nodeWeight[u] * at(u)[k];
  }
  // Without a positive total weight the sums stay undivided, which avoids dividing by zero.
  if (weightSum > 0)
    for (unsigned k = 0; k < dim; ++k) centre[k] /= weightSum;
}

} // namespace linlog
