/*
 * Computes a layout's attraction, repulsion and gravitation energies as sums cut into numbered
 * parts, which run in parallel and are added in part order. Callers may pass ready weights and a
 * model, or raw parameters from which both are derived first. Positions are copied into a flat
 * array that the exact sums and the Barnes-Hut tree both read; the node count decides which of the
 * two gives the repulsion.
 */
#include "LinLogEnergy.h"

#include <LinLogModel/ExactEnergy.h>
#include <LinLogModel/WeightedLayout.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <algorithm>
#include <cstdint>
#include <vector>
#include <velto/ArenaConcurrency.h>

#include "BarnesHutTree.h"

namespace linlog {

namespace {

/// The parts on every thread of the arena, added in part order, so the
/// result is the same for any thread count.
double parallelParts(std::size_t count, const std::function<double(std::size_t)> &part) {
  std::vector<double> partial(count, 0.0);
  // Each part writes only its own slot, so the tasks need no lock, and the order in which they
  // finish cannot affect the sum.
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1),
                    [&](const tbb::blocked_range<std::size_t> &r) {
                      for (std::size_t c = r.begin(); c < r.end(); ++c) partial[c] = part(c);
                    });
  return ExactEnergy::inOrder(count, [&](std::size_t c) { return partial[c]; });
}

/// Positions as doubles, dim per node, in id order.
std::vector<double> flatPositions(const vlt::LayoutProperty &layout, unsigned n, unsigned dim) {
  // Widened before the multiplication, so that the size is not computed in 32 bits.
  std::vector<double> positions(std::size_t{n} * dim);
  const auto &coords = layout.nodeValues();
  for (unsigned i = 0; i < n; ++i)
    for (unsigned k = 0; k < dim; ++k) positions[std::size_t{i} * dim + k] = coords[i][k];
  return positions;
}

/// The repulsion by Barnes-Hut, in parts of 1024 points in the tree's order:
/// nearby points share one walk, and each part reads a run of the tree.
double treeRepulsion(const WeightedLayout &layout, const EnergyModel &model) {
  constexpr std::size_t pointsPerPart = 1024;
  BarnesHutTree tree;
  tree.build(layout.positions, layout.nodeWeight, layout.dim);
  const std::vector<std::uint32_t> &order = tree.order();
  // Can be below the node count: the tree leaves out points of weight 0, whose terms would be 0
  // anyway.
  const std::size_t n = order.size();
  const double sum = parallelParts(ExactEnergy::partCount(n, pointsPerPart), [&](std::size_t c) {
    const auto begin = static_cast<std::uint32_t>(c * pointsPerPart);
    // The last part may be short: with 2500 points, part 2 covers 2048 up to 2500, not 3072.
    const auto end = static_cast<std::uint32_t>(std::min(n, (c + 1) * pointsPerPart));
    double rows[pointsPerPart];
    if (layout.dim == 3)
      tree.energy<3>(begin, end, LinLogEnergy::theta, model.repuExponent, rows);
    else
      tree.energy<2>(begin, end, LinLogEnergy::theta, model.repuExponent, rows);
    double s = 0;
    // Rows follow the tree's order, weights the node ids, hence order[i]. For weights 2 and 3 at
    // distance e and exponent 0, the rows are 3 and 2, and the sum is 2*3 + 3*2 = 12, twice the
    // pair's 6.
    for (std::uint32_t i = begin; i < end; ++i) s += layout.nodeWeight[order[i]] * rows[i - begin];
    return s;
  });
  // Every unordered pair was met from both of its ends.
  return -model.factors.repuFactor * 0.5 * sum;
}

} // namespace

EnergyTerms LinLogEnergy::evaluate(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                                   const LinLogWeights &weights, const EnergyModel &model,
                                   unsigned threads) {
  const unsigned dim = model.dim == 3 ? 3 : 2;
  const std::vector<double> positions = flatPositions(layout, graph.nodeCount(), dim);
  WeightedLayout arrays;
  arrays.dim = dim;
  arrays.positions = positions;
  arrays.nodeWeight = weights.node;
  arrays.edgeEnds = graph.allEdgeEnds();
  arrays.edgeWeight = weights.edge;
  // The model's copy takes the same dimension as the positions, since any value other than 3 was
  // turned into 2.
  EnergyModel flat = model;
  flat.dim = dim;
  const ExactEnergy exact(arrays, flat);
  EnergyTerms terms;
  // Set before the arena runs, because the repulsion branch reads it; 10000 nodes are still summed
  // exactly, 10001 use the tree.
  terms.exact = graph.nodeCount() <= exactNodeLimit;
  tbb::task_arena arena(vlt::arenaConcurrency(threads));
  // The tree build and the parallel sums run in the calling arena, so they must start in here to
  // respect `threads`.
  arena.execute([&] {
    terms.attraction = exact.attraction(parallelParts);
    terms.repulsion = terms.exact ? exact.repulsion(parallelParts) : treeRepulsion(arrays, flat);
    terms.gravitation = exact.gravitation(parallelParts);
  });
  return terms;
}

EnergyTerms LinLogEnergy::evaluate(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                                   const vlt::DoubleProperty *userWeight, double attrExponent,
                                   double repuExponent, double gravitationFactor, bool is3D,
                                   unsigned threads) {
  const LinLogWeights weights = LinLogWeights::compute(graph, userWeight);
  EnergyModel model;
  model.attrExponent = attrExponent;
  model.repuExponent = repuExponent;
  // The factors depend on the weights, so those are computed first.
  model.factors =
      EnergyFactors::scale(graph, weights, attrExponent, repuExponent, gravitationFactor);
  model.dim = is3D ? 3 : 2;
  return evaluate(graph, layout, weights, model, threads);
}

} // namespace linlog
