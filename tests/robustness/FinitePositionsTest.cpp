// From finite start positions, every position the engine writes is finite:
// a randomised property test over many small graphs with self-loops,
// multi-edges, isolated nodes, fractional, zero and negative weights, skipped nodes,
// coincident and far-flung starts, both dimensions, both minimisers and
// exponents over their useful ranges.
//
// VELTO_PROPERTY_CASES sets the number of cases and VELTO_PROPERTY_SEED the
// first seed; every case has its own seed, printed when it fails, so that
// one case can be run again alone with VELTO_PROPERTY_CASES=1.
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

#include "LinLogLayout/LinLogLayout.h"
#include "SanitizerBuild.h"
#include "tests/engine/EngineArguments.h"

namespace {

// A few seconds in Release; the sanitizers make each case some ten times dearer.
#ifdef VELTO_UNDER_SANITIZER
constexpr unsigned DEFAULT_CASES = 1000;
#else
constexpr unsigned DEFAULT_CASES = 10000;
#endif

unsigned environmentNumber(const char *name, unsigned fallback) {
  const char *text = std::getenv(name);
  return text != nullptr && *text != '\0' ? static_cast<unsigned>(std::strtoul(text, nullptr, 10))
                                          : fallback;
}

/// How the start positions are spread.
enum class Start { Spread, Grid, NearlyCoincident, Far, MixedScales };

struct RandomCase {
  vlt::Graph graph;
  vlt::LayoutProperty layout{&graph, "layout"};
  vlt::DoubleProperty weights{&graph, "weights"};
  vlt::BooleanProperty skip{&graph, "skip"};
  Start start = Start::Spread;
  EngineArguments engine;
  std::string describe() const;
};

std::string RandomCase::describe() const {
  std::ostringstream s;
  s << graph.nodeCount() << " nodes, " << graph.edgeCount() << " edges, start "
    << static_cast<int>(start) << ", " << (engine.is3D ? "3D" : "2D")
    << (engine.octree ? ", octree" : ", exact") << ", a=" << engine.attraction
    << ", r=" << engine.repulsion << ", g=" << engine.gravitation
    << ", iterations=" << engine.iterations << (engine.edgeWeights ? ", weighted" : "")
    << (engine.skip ? ", skip nodes" : "");
  return s.str();
}

template <class T> T pickOne(std::mt19937 &rng, std::initializer_list<T> values) {
  std::uniform_int_distribution<std::size_t> index(0, values.size() - 1);
  return values.begin()[index(rng)];
}

void addEdges(RandomCase &c, std::mt19937 &rng) {
  const unsigned n = c.graph.nodeCount();
  if (n == 0) return;
  std::uniform_int_distribution<unsigned> pick(0, n - 1);
  // Edges within a small group of nodes give multi-edges, dense clusters and
  // many nodes in one octree cell; the rest of the nodes may stay isolated.
  const unsigned group = std::uniform_int_distribution<unsigned>(1, n)(rng);
  std::uniform_int_distribution<unsigned> pickInGroup(0, group - 1);
  const bool grouped = std::bernoulli_distribution(0.4)(rng);
  const unsigned m = std::uniform_int_distribution<unsigned>(0, 4 * n)(rng);
  for (unsigned i = 0; i < m; ++i) {
    const unsigned s = grouped ? pickInGroup(rng) : pick(rng);
    const unsigned t = std::bernoulli_distribution(0.05)(rng) ? s
                       : grouped                              ? pickInGroup(rng)
                                                              : pick(rng);
    c.graph.addEdge(vlt::node(s), vlt::node(t));
  }
}

float startCoordinate(Start start, std::mt19937 &rng) {
  switch (start) {
  case Start::Spread: return std::uniform_real_distribution<float>(-500.0f, 500.0f)(rng);
  case Start::Grid: return float(std::uniform_int_distribution<int>(0, 3)(rng));
  case Start::NearlyCoincident:
    return 1.0f + std::uniform_real_distribution<float>(-1e-5f, 1e-5f)(rng);
  case Start::Far: return std::uniform_real_distribution<float>(1e5f, 1e7f)(rng);
  case Start::MixedScales:
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng) *
           std::pow(10.0f, float(std::uniform_int_distribution<int>(-6, 6)(rng)));
  }
  return 0;
}

double edgeWeight(std::mt19937 &rng) {
  switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
  case 0: return 0.0;
  case 1: return std::uniform_real_distribution<double>(0.0, 3.0)(rng);
  case 2: return 1.0 / std::uniform_int_distribution<int>(3, 97)(rng); // no exact binary value
  case 3: return std::uniform_real_distribution<double>(0.0, 1e-3)(rng);
  case 4: return std::uniform_real_distribution<double>(10.0, 1000.0)(rng);
  // Negative user weights are taken as they are; -0.01 and -0.02 give LinLog
  // weights of 0 and -1, and node weights that can sum to 0.
  default: return -0.01 * std::uniform_int_distribution<int>(1, 300)(rng);
  }
}

void fill(RandomCase &c, std::mt19937 &rng) {
  c.graph.addNodes(std::uniform_int_distribution<unsigned>(0, 40)(rng));
  addEdges(c, rng);
  c.start = Start(std::uniform_int_distribution<int>(0, 4)(rng));
  c.engine.is3D = std::bernoulli_distribution(0.5)(rng);
  for (vlt::node v : c.graph.nodes()) {
    const float x = startCoordinate(c.start, rng);
    const float y = startCoordinate(c.start, rng);
    // In 2D the third coordinate is not the engine's: any value stays as it is.
    const float z = c.engine.is3D ? startCoordinate(c.start, rng) : 7.0f;
    c.layout.setNodeValue(v, vlt::Coord(x, y, z));
    c.skip.setNodeValue(v, std::bernoulli_distribution(0.2)(rng));
  }
  for (unsigned e = 0; e < c.graph.edgeCount(); ++e)
    c.weights.setEdgeValue(vlt::edge(e), edgeWeight(rng));
  EngineArguments &e = c.engine;
  e.edgeWeights = std::bernoulli_distribution(0.5)(rng) ? &c.weights : nullptr;
  e.skip = std::bernoulli_distribution(0.3)(rng) ? &c.skip : nullptr;
  e.octree = std::bernoulli_distribution(0.5)(rng);
  e.attraction = std::bernoulli_distribution(0.3)(rng)
                     ? pickOne(rng, {1.0, 2.0, 3.0})
                     : std::uniform_real_distribution<double>(1.0, 3.0)(rng);
  e.repulsion = std::bernoulli_distribution(0.4)(rng)
                    ? pickOne(rng, {0.0, 1.0})
                    : std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  e.gravitation = std::bernoulli_distribution(0.2)(rng)
                      ? 0.0
                      : std::uniform_real_distribution<double>(0.0, 2.0)(rng);
  // Fifty iterations and more run the exponent schedule.
  e.iterations = std::bernoulli_distribution(0.1)(rng)
                     ? std::uniform_int_distribution<unsigned>(50, 80)(rng)
                     : std::uniform_int_distribution<unsigned>(1, 12)(rng);
}

/// Swallows the octree's diagnostics while it lives: with weights that sum to
/// 0 or less, removals miss their nodes and say so on every trial.
class QuietErrors {
public:
  QuietErrors() : saved_(std::cerr.rdbuf(sink_.rdbuf())) {}
  QuietErrors(const QuietErrors &) = delete;
  QuietErrors &operator=(const QuietErrors &) = delete;
  ~QuietErrors() { std::cerr.rdbuf(saved_); }

private:
  std::ostringstream sink_;
  std::streambuf *saved_;
};

bool allFinite(const RandomCase &c) {
  for (vlt::node v : c.graph.nodes())
    for (unsigned d = 0; d < 3; ++d)
      if (!std::isfinite(c.layout.getNodeValue(v)[d])) return false;
  return true;
}

} // namespace

TEST(FinitePositions, RandomSmallGraphsStayFinite) {
  const unsigned cases = environmentNumber("VELTO_PROPERTY_CASES", DEFAULT_CASES);
  const unsigned firstSeed = environmentNumber("VELTO_PROPERTY_SEED", 20261222);
  unsigned failures = 0;
  const QuietErrors quiet;
  for (unsigned i = 0; i < cases && failures < 5; ++i) {
    const unsigned seed = firstSeed + i;
    std::mt19937 rng(seed);
    RandomCase c;
    fill(c, rng);
    vlt::SimplePluginProgress progress;
    LinLogLayout engine(&c.graph, &progress);
    ASSERT_TRUE(c.engine.setUp(engine, c.layout));
    ASSERT_TRUE(engine.startAlgo());
    if (!allFinite(c)) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << c.describe();
    }
  }
}
