/*
 * Computes the three energy sums by handing each to the caller's PartSum as a part count and a
 * function that sums one part. The kernel is picked once per sum, outside the loops. A part only
 * reads the layout and the model and keeps its running sum local, so a caller may run several at
 * once, while inOrder runs them one by one. The three results are gathered by terms.
 */
#include "ExactEnergy.h"

#include <algorithm>

#include "EnergyKernel.h"

namespace linlog {

double ExactEnergy::inOrder(std::size_t count, const std::function<double(std::size_t)> &part) {
  double sum = 0;
  for (std::size_t c = 0; c < count; ++c) sum += part(c);
  return sum;
}

double ExactEnergy::attraction(const PartSum &sum) const {
  const std::size_t m = layout_.edgeEnds.size();
  const unsigned dim = layout_.dim;
  return withKernel(model_.attrExponent, [&](auto F) {
    return sum(partCount(m, edgesPerPart), [&](std::size_t c) {
      double s = 0;
      // 5000 edges make two parts, and min ends the second at 5000 instead of 8192.
      for (std::size_t e = c * edgesPerPart; e < std::min(m, (c + 1) * edgesPerPart); ++e) {
        const auto [u, v] = layout_.edgeEnds[e];
        const double x = WeightedLayout::distance(layout_.at(u.id), layout_.at(v.id), dim);
        // At distance 0 the log kernel would give minus infinity and spoil the whole sum.
        if (x > 0) s += layout_.edgeWeight[e] * F(x);
      }
      return s;
    });
  });
}

double ExactEnergy::repulsion(const PartSum &sum) const {
  const std::size_t n = layout_.nodeCount();
  const unsigned dim = layout_.dim;
  const double pairs = withKernel(model_.repuExponent, [&](auto F) {
    return sum(partCount(n, rowsPerPart), [&](std::size_t c) {
      double s = 0;
      for (std::size_t u = c * rowsPerPart; u < std::min(n, (c + 1) * rowsPerPart); ++u) {
        const double wu = layout_.nodeWeight[u];
        if (wu == 0) continue;
        // A row is summed before it is weighed, so each pair costs one product.
        double row = 0;
        // Starting at u + 1 takes each unordered pair once, so later rows are shorter.
        for (std::size_t v = u + 1; v < n; ++v) {
          const double x = WeightedLayout::distance(layout_.at(u), layout_.at(v), dim);
          if (x > 0) row += layout_.nodeWeight[v] * F(x);
        }
        s += wu * row;
      }
      return s;
    });
  });
  return -model_.factors.repuFactor * pairs;
}

double ExactEnergy::gravitation(const PartSum &sum) const {
  const std::size_t n = layout_.nodeCount();
  const unsigned dim = layout_.dim;
  double centre[3] = {0, 0, 0};
  // Done once before the parts start, which then only read it.
  layout_.barycentre(centre);
  const double pulls = withKernel(model_.attrExponent, [&](auto F) {
    return sum(partCount(n, nodesPerPart), [&](std::size_t c) {
      double s = 0;
      for (std::size_t u = c * nodesPerPart; u < std::min(n, (c + 1) * nodesPerPart); ++u) {
        const double x = WeightedLayout::distance(layout_.at(u), centre, dim);
        if (x > 0) s += layout_.nodeWeight[u] * F(x);
      }
      return s;
    });
  });
  return model_.factors.gravFactor * pulls;
}

EnergyTerms ExactEnergy::terms(const PartSum &sum) const {
  EnergyTerms terms;
  terms.attraction = attraction(sum);
  terms.repulsion = repulsion(sum);
  terms.gravitation = gravitation(sum);
  return terms;
}

} // namespace linlog
