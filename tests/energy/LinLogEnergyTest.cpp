// The LinLog energy of a layout: against a plain sum over all pairs, the
// weights and factors the LinLog engine itself uses, and the same value for
// any thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LinLogEnergy/LinLogEnergy.h"
#include "LinLogLayout/LinLogLayoutInternals.h"
#include "LinLogModel/EnergyKernel.h"
#include "tests/engine/EngineScene.h"

namespace {

using Access = LinLogLayoutInternals;

using linlog::energyKernel;

// Compares the energy evaluator with a direct sum over edges and node pairs, and its weights and
// factors with those the layout engine sets up. The direct sum takes the same weights, factors and
// exponents as the evaluator, so a difference points to the summation itself. Graphs below the
// evaluator's node limit test its exact sum, larger ones its tree approximation. Other tests cover
// one against several threads, and graphs with no pairs at all.
double dist(const vlt::Coord &a, const vlt::Coord &b, unsigned dim) {
  double s = 0;
  for (unsigned k = 0; k < dim; ++k) s += (double(a[k]) - b[k]) * (double(a[k]) - b[k]);
  return std::sqrt(s);
}

/// The energy written out term by term, as a reader of its formula would.
double bruteEnergy(const EngineScene &s, const linlog::LinLogWeights &w,
                   const linlog::EnergyModel &m) {
  // Attraction runs over the edges and repulsion over the node pairs; gravitation needs the
  // finished weighted centre and therefore a second pass over the nodes.
  const auto pos = s.positions();
  double attraction = 0, repulsion = 0, gravitation = 0, weightSum = 0;
  double centre[3] = {0, 0, 0};
  for (unsigned e = 0; e < s.graph.edgeCount(); ++e) {
    const auto [u, v] = s.graph.edgeEnds(vlt::edge(e));
    const double d = dist(pos[u.id], pos[v.id], m.dim);
    // The ends of a self-loop or of an edge between coincident nodes are at distance 0 and add
    // nothing. The kernel is not called there, as a logarithm or a negative power has no finite
    // value at 0.
    if (d > 0) attraction += w.edge[e] * energyKernel(d, m.attrExponent);
  }
  for (unsigned u = 0; u < pos.size(); ++u) {
    weightSum += w.node[u];
    for (unsigned k = 0; k < m.dim; ++k) centre[k] += w.node[u] * pos[u][k];
    // Starting at u + 1 takes each unordered pair once: three nodes give 0-1, 0-2 and 1-2.
    for (unsigned v = u + 1; v < pos.size(); ++v) {
      const double d = dist(pos[u], pos[v], m.dim);
      if (d > 0) repulsion += w.node[u] * w.node[v] * energyKernel(d, m.repuExponent);
    }
  }
  // Needs a non-zero weight sum, so this function must not be called for an empty graph.
  for (unsigned k = 0; k < m.dim; ++k) centre[k] /= weightSum;
  for (unsigned u = 0; u < pos.size(); ++u) {
    double d2 = 0;
    for (unsigned k = 0; k < m.dim; ++k) d2 += (pos[u][k] - centre[k]) * (pos[u][k] - centre[k]);
    // Gravitation pulls with the attraction exponent, not the repulsion one.
    if (d2 > 0) gravitation += w.node[u] * energyKernel(std::sqrt(d2), m.attrExponent);
  }
  // Repulsion lowers the energy, hence the minus sign. Attraction has no factor: it sets the scale
  // for the other two.
  return attraction - m.factors.repuFactor * repulsion + m.factors.gravFactor * gravitation;
}

/// A random graph with a self-loop, a multi-edge, an isolated node and two
/// coincident nodes.
void addAwkwardGraph(EngineScene &s, bool is3D) {
  // The random nodes take ids 0 to 59, so the three added below are 60, 61 and 62. Node 60 stays
  // isolated, and the last link joins the coincident pair 61 and 62.
  s.addRandom(60, 2, 11, is3D);
  s.link(3, 3);
  s.link(4, 5);
  s.link(4, 5);
  s.add(1, 2, is3D ? 3 : 0);
  s.add(10, 10, 0);
  s.add(10, 10, 0);
  s.link(61, 62);
}

struct EnergyCase {
  double attraction, repulsion, gravitation;
  bool weighted, is3D;
};

class LinLogEnergyBrute : public ::testing::TestWithParam<EnergyCase> {};

TEST_P(LinLogEnergyBrute, MatchesTheSumOverAllPairs) {
  const EnergyCase c = GetParam();
  EngineScene s;
  addAwkwardGraph(s, c.is3D);
  vlt::DoubleProperty user(&s.graph);
  // The weights run from -0.005 to 0.055 in steps of 0.01, so every seventh edge has a negative
  // one.
  for (unsigned e = 0; e < s.graph.edgeCount(); ++e)
    user.setEdgeValue(vlt::edge(e), 0.01 * (e % 7) - 0.005);
  const auto *weight = c.weighted ? &user : nullptr;
  const auto terms = linlog::LinLogEnergy::evaluate(s.graph, s.layout, weight, c.attraction,
                                                    c.repulsion, c.gravitation, c.is3D, 2);
  linlog::EnergyModel m;
  m.attrExponent = c.attraction;
  m.repuExponent = c.repulsion;
  // Weights and factors come from the library here too, so this test does not check them; the
  // comparison with the engine further down does.
  const auto w = linlog::LinLogWeights::compute(s.graph, weight);
  m.factors = linlog::EnergyFactors::scale(s.graph, w, c.attraction, c.repulsion, c.gravitation);
  m.dim = c.is3D ? 3 : 2;
  const double expected = bruteEnergy(s, w, m);
  EXPECT_TRUE(terms.exact);
  // The absolute part of the tolerance keeps the check meaningful when the expected energy is near
  // 0.
  EXPECT_NEAR(terms.total(), expected, 1e-9 * std::fabs(expected) + 1e-9);
}

// The fields are attraction, repulsion and gravitation, then weighted and 3D. The repulsion
// exponents include 0, negative and positive values, and the last case has an attraction exponent
// of 0.
INSTANTIATE_TEST_SUITE_P(
    Exponents, LinLogEnergyBrute,
    ::testing::Values(EnergyCase{1, 0, 0.05, false, false}, EnergyCase{1, 0, 0.9, true, false},
                      EnergyCase{3, 0, 0.05, false, true}, EnergyCase{1, -1, 0.05, false, false},
                      EnergyCase{2, 1, 0.2, true, true}, EnergyCase{0, -0.5, 0.05, false, false}));

TEST(LinLogEnergy, WeightsAndFactorsAreTheEngines) {
  for (bool weighted : {false, true}) {
    EngineScene s;
    addAwkwardGraph(s, false);
    vlt::DoubleProperty user(&s.graph);
    // The weights cycle through -0.4, -0.1, 0.2, 0.5 and 0.8, so negative input is compared as
    // well.
    for (unsigned e = 0; e < s.graph.edgeCount(); ++e)
      user.setEdgeValue(vlt::edge(e), 0.3 * (e % 5) - 0.4);
    EngineArguments o;
    o.edgeWeights = weighted ? &user : nullptr;
    o.attraction = 2;
    o.repulsion = -0.5;
    o.gravitation = 0.3;
    LinLogLayout engine(&s.graph, &s.progress);
    ASSERT_TRUE(s.setUp(engine, o));
    // Must follow setUp and precede the reads below, which take the engine's weights and factors
    // as they then stand.
    Access::initEnergyFactors(engine);
    const auto w = linlog::LinLogWeights::compute(s.graph, o.edgeWeights);
    const auto f = linlog::EnergyFactors::scale(s.graph, w, 2, -0.5, 0.3);
    for (vlt::node u : s.graph.nodes())
      EXPECT_EQ(w.node[u.id], Access::weights(engine)->getNodeValue(u));
    for (unsigned e = 0; e < s.graph.edgeCount(); ++e)
      EXPECT_EQ(w.edge[e], Access::weights(engine)->getEdgeValue(vlt::edge(e)));
    // Compared for equality without a tolerance: the evaluator has to measure the very energy that
    // the engine minimises.
    EXPECT_EQ(f.repuFactor, Access::repuFactor(engine));
    EXPECT_EQ(f.gravFactor, Access::gravFactor(engine));
  }
}

TEST(LinLogEnergy, ThreadCountDoesNotChangeTheValue) {
  // One graph for the exact sum, one beyond its limit for the tree.
  for (unsigned n : {800u, linlog::LinLogEnergy::exactNodeLimit + 2000}) {
    EngineScene s;
    s.addRandom(n, 3, 5);
    const auto one =
        linlog::LinLogEnergy::evaluate(s.graph, s.layout, nullptr, 1, 0, 0.05, false, 1);
    const auto many =
        linlog::LinLogEnergy::evaluate(s.graph, s.layout, nullptr, 1, 0, 0.05, false, 6);
    EXPECT_EQ(one.exact, n <= linlog::LinLogEnergy::exactNodeLimit);
    // Each term is compared by itself, so that differences cannot cancel in the total.
    // Floating-point addition depends on its order, so exact equality requires that the thread
    // count does not affect how partial sums are combined.
    EXPECT_EQ(one.attraction, many.attraction);
    EXPECT_EQ(one.repulsion, many.repulsion);
    EXPECT_EQ(one.gravitation, many.gravitation);
  }
}

TEST(LinLogEnergy, TreeSumIsCloseToTheExactOne) {
  // Uniform in 3D is the worst case measured: there the logarithm is not
  // harmonic, and the error of taking cells whole does not cancel.
  for (bool is3D : {false, true}) {
    EngineScene s;
    // Just over the limit, so the evaluator uses the tree while the sum over all pairs, which
    // grows with the square of the node count, stays feasible.
    s.addRandom(linlog::LinLogEnergy::exactNodeLimit + 500, 3, 9, is3D);
    const auto tree =
        linlog::LinLogEnergy::evaluate(s.graph, s.layout, nullptr, 1, 0, 0.05, is3D);
    // The exponents keep their defaults here, which must agree with the attraction 1 and repulsion
    // 0 passed to evaluate above.
    linlog::EnergyModel m;
    m.dim = is3D ? 3 : 2;
    const auto w = linlog::LinLogWeights::compute(s.graph, nullptr);
    m.factors = linlog::EnergyFactors::scale(s.graph, w, 1, 0, 0.05);
    const double exact = bruteEnergy(s, w, m);
    EXPECT_FALSE(tree.exact);
    EXPECT_NEAR(tree.total(), exact, 1e-3 * std::fabs(exact)) << (is3D ? "3D" : "2D");
  }
}

TEST(LinLogEnergy, EmptyAndSingleNodeGraphsHaveNoEnergy) {
  EngineScene s;
  EXPECT_EQ(linlog::LinLogEnergy::evaluate(s.graph, s.layout, nullptr, 1, 0, 0.05, false).total(),
            0);
  // A lone node has no partner and is itself the weighted centre, so its gravitation distance is 0
  // too.
  s.add(3, 4);
  EXPECT_EQ(linlog::LinLogEnergy::evaluate(s.graph, s.layout, nullptr, 1, 0, 0.05, false).total(),
            0);
}

} // namespace
