#include "LinLogEnergy.h"

#include <algorithm>
#include <cmath>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <vector>

#include "BarnesHutTree.h"

namespace linlog {

namespace {

/// x^k / k, and ln x for an exponent of exactly 0.
struct Kernel {
  double k;
  double operator()(double x) const {
    return k == 0 ? std::log(x) : std::pow(x, k) / k;
  }
};

double distance(const double *a, const double *b, unsigned dim) {
  double sum = 0;
  for (unsigned k = 0; k < dim; ++k) {
    const double d = a[k] - b[k];
    sum += d * d;
  }
  return std::sqrt(sum);
}

/// Sums term(begin, end) over fixed chunks of [0, n) and adds the chunk sums
/// in chunk order, so the result is the same for any thread count.
template <class Term>
double orderedSum(std::size_t n, std::size_t grain, Term term) {
  const std::size_t chunks = (n + grain - 1) / grain;
  std::vector<double> partial(chunks, 0.0);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, chunks, 1),
                    [&](const tbb::blocked_range<std::size_t> &r) {
                      for (std::size_t c = r.begin(); c < r.end(); ++c)
                        partial[c] =
                            term(c * grain, std::min(n, (c + 1) * grain));
                    });
  double sum = 0;
  for (double s : partial)
    sum += s;
  return sum;
}

/// Positions as doubles, dim per node, in id order.
std::vector<double> flatPositions(const vlt::LayoutProperty &layout, unsigned n,
                                  unsigned dim) {
  std::vector<double> positions(std::size_t{n} * dim);
  const auto &coords = layout.nodeValues();
  for (unsigned i = 0; i < n; ++i)
    for (unsigned k = 0; k < dim; ++k)
      positions[std::size_t{i} * dim + k] = coords[i][k];
  return positions;
}

class EnergySums {
public:
  EnergySums(const vlt::Graph &graph, const LinLogWeights &weights,
             const EnergyModel &model, std::vector<double> positions)
      : graph(graph), weights(weights), model(model),
        dim(model.dim == 3 ? 3 : 2), n(graph.nodeCount()),
        positions(std::move(positions)) {}

  double attraction() const {
    const Kernel F{model.attrExponent};
    return orderedSum(
        graph.edgeCount(), 4096, [&](std::size_t begin, std::size_t end) {
          double sum = 0;
          for (std::size_t e = begin; e < end; ++e) {
            const auto [u, v] =
                graph.edgeEnds(vlt::edge(static_cast<unsigned>(e)));
            const double x = distance(at(u.id), at(v.id), dim);
            if (x > 0)
              sum += weights.edge[e] * F(x);
          }
          return sum;
        });
  }

  double gravitation() const {
    double centre[3] = {0, 0, 0};
    barycentre(centre);
    const Kernel F{model.attrExponent};
    const double sum =
        orderedSum(n, 4096, [&](std::size_t begin, std::size_t end) {
          double s = 0;
          for (std::size_t u = begin; u < end; ++u) {
            const double x = distance(at(u), centre, dim);
            if (x > 0)
              s += weights.node[u] * F(x);
          }
          return s;
        });
    return model.factors.gravFactor * sum;
  }

  double exactRepulsion() const {
    const Kernel F{model.repuExponent};
    const double sum =
        orderedSum(n, 16, [&](std::size_t begin, std::size_t end) {
          double s = 0;
          for (std::size_t u = begin; u < end; ++u) {
            const double wu = weights.node[u];
            if (wu == 0)
              continue;
            double row = 0;
            for (std::size_t v = u + 1; v < n; ++v) {
              const double x = distance(at(u), at(v), dim);
              if (x > 0)
                row += weights.node[v] * F(x);
            }
            s += wu * row;
          }
          return s;
        });
    return -model.factors.repuFactor * sum;
  }

  double treeRepulsion() const {
    BarnesHutTree tree;
    tree.build(positions, weights.node, dim);
    const Kernel F{model.repuExponent};
    const double sum =
        orderedSum(n, 1024, [&](std::size_t begin, std::size_t end) {
          double s = 0;
          for (std::size_t u = begin; u < end; ++u) {
            const double wu = weights.node[u];
            if (wu == 0)
              continue;
            const double *pu = at(u);
            double row = 0;
            tree.forEachBody(pu, LinLogEnergy::theta,
                             [&](const double *centre, double w) {
                               const double x = distance(pu, centre, dim);
                               if (x > 0)
                                 row += w * F(x);
                             });
            s += wu * row;
          }
          return s;
        });
    // Every unordered pair was met from both of its ends.
    return -model.factors.repuFactor * 0.5 * sum;
  }

private:
  const double *at(std::size_t u) const { return &positions[u * dim]; }

  void barycentre(double *centre) const {
    double weightSum = 0;
    for (std::size_t u = 0; u < n; ++u) {
      weightSum += weights.node[u];
      for (unsigned k = 0; k < dim; ++k)
        centre[k] += weights.node[u] * at(u)[k];
    }
    if (weightSum > 0)
      for (unsigned k = 0; k < dim; ++k)
        centre[k] /= weightSum;
  }

  const vlt::Graph &graph;
  const LinLogWeights &weights;
  const EnergyModel &model;
  const unsigned dim;
  const std::size_t n;
  const std::vector<double> positions;
};

} // namespace

EnergyTerms LinLogEnergy::evaluate(const vlt::Graph &graph,
                                   const vlt::LayoutProperty &layout,
                                   const LinLogWeights &weights,
                                   const EnergyModel &model, unsigned threads) {
  const unsigned dim = model.dim == 3 ? 3 : 2;
  EnergySums sums(graph, weights, model,
                  flatPositions(layout, graph.nodeCount(), dim));
  EnergyTerms terms;
  terms.exact = graph.nodeCount() <= exactNodeLimit;
  tbb::task_arena arena(threads == 0 ? tbb::task_arena::automatic
                                     : static_cast<int>(threads));
  arena.execute([&] {
    terms.attraction = sums.attraction();
    terms.repulsion =
        terms.exact ? sums.exactRepulsion() : sums.treeRepulsion();
    terms.gravitation = sums.gravitation();
  });
  return terms;
}

EnergyTerms LinLogEnergy::evaluate(const vlt::Graph &graph,
                                   const vlt::LayoutProperty &layout,
                                   const vlt::DoubleProperty *userWeight,
                                   double attrExponent, double repuExponent,
                                   double gravitationFactor, bool is3D,
                                   unsigned threads) {
  const LinLogWeights weights = LinLogWeights::compute(graph, userWeight);
  EnergyModel model;
  model.attrExponent = attrExponent;
  model.repuExponent = repuExponent;
  model.factors = EnergyFactors::scale(graph, weights, attrExponent,
                                       repuExponent, gravitationFactor);
  model.dim = is3D ? 3 : 2;
  return evaluate(graph, layout, weights, model, threads);
}

} // namespace linlog
