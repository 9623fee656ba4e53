// From finite start positions, every position the engine writes is finite:
// a randomised property test over many small graphs with self-loops,
// multi-edges, isolated nodes, fractional and zero weights, skipped nodes,
// both dimensions and both minimisers.
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

#include "LinLogLayout/LinLogLayout.h"

namespace {

struct RandomCase {
  vlt::Graph graph;
  vlt::LayoutProperty layout{&graph, "layout"};
  vlt::DoubleProperty weights{&graph, "weights"};
  vlt::BooleanProperty skip{&graph, "skip"};
  bool useWeights = false, useSkip = false, is3D = false, octree = false;
  double attraction = 1, repulsion = 0, gravitation = 0.05;
  unsigned iterations = 10;
  std::string describe() const;
};

std::string RandomCase::describe() const {
  std::ostringstream s;
  s << graph.nodeCount() << " nodes, " << graph.edgeCount() << " edges, " << (is3D ? "3D" : "2D")
    << (octree ? ", octree" : ", exact") << ", a=" << attraction << ", r=" << repulsion
    << ", g=" << gravitation << ", iterations=" << iterations << (useWeights ? ", weighted" : "")
    << (useSkip ? ", skip nodes" : "");
  return s.str();
}

void fill(RandomCase &c, std::mt19937 &rng) {
  std::uniform_int_distribution<unsigned> nodeCount(0, 30);
  const unsigned n = nodeCount(rng);
  c.graph.addNodes(n);
  if (n > 0) {
    std::uniform_int_distribution<unsigned> pick(0, n - 1);
    const unsigned m = std::uniform_int_distribution<unsigned>(0, 3 * n)(rng);
    for (unsigned i = 0; i < m; ++i) c.graph.addEdge(vlt::node(pick(rng)), vlt::node(pick(rng)));
  }
  std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
  // Clustered starts make coincident and nearly coincident nodes common.
  const bool clustered = std::bernoulli_distribution(0.3)(rng);
  std::uniform_int_distribution<int> grid(0, 3);
  c.is3D = std::bernoulli_distribution(0.5)(rng);
  for (vlt::node v : c.graph.nodes()) {
    auto value = [&] { return clustered ? float(grid(rng)) : coordinate(rng); };
    c.layout.setNodeValue(v, vlt::Coord(value(), value(), c.is3D ? value() : 7.0f));
    c.skip.setNodeValue(v, std::bernoulli_distribution(0.2)(rng));
  }
  std::uniform_real_distribution<double> weight(0.0, 3.0);
  for (unsigned e = 0; e < c.graph.edgeCount(); ++e)
    c.weights.setEdgeValue(vlt::edge(e), std::bernoulli_distribution(0.2)(rng) ? 0.0 : weight(rng));
  c.useWeights = std::bernoulli_distribution(0.5)(rng);
  c.useSkip = std::bernoulli_distribution(0.3)(rng);
  c.octree = std::bernoulli_distribution(0.5)(rng);
  c.attraction = std::uniform_real_distribution<double>(1.0, 2.0)(rng);
  c.repulsion = std::bernoulli_distribution(0.5)(rng)
                    ? 0.0
                    : std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  c.gravitation = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  c.iterations = std::bernoulli_distribution(0.1)(rng) ? 60 : 1 + rng() % 12;
}

bool allFinite(const RandomCase &c) {
  for (vlt::node v : c.graph.nodes())
    for (unsigned d = 0; d < 3; ++d)
      if (!std::isfinite(c.layout.getNodeValue(v)[d])) return false;
  return true;
}

} // namespace

TEST(FinitePositions, RandomSmallGraphsStayFinite) {
  constexpr unsigned CASES = 3000;
  std::mt19937 rng(20261222);
  for (unsigned i = 0; i < CASES; ++i) {
    RandomCase c;
    fill(c, rng);
    vlt::SimplePluginProgress progress;
    LinLogLayout engine(&c.graph, &progress);
    ASSERT_TRUE(engine.initAlgo(&c.layout, c.useWeights ? &c.weights : nullptr, c.attraction,
                                c.repulsion, c.gravitation, c.iterations, c.is3D, c.octree,
                                c.useSkip ? &c.skip : nullptr));
    ASSERT_TRUE(engine.startAlgo());
    ASSERT_TRUE(allFinite(c)) << "case " << i << ": " << c.describe();
  }
}
