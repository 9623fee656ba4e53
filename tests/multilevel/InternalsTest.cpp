// The pieces of the multilevel minimiser: the refinement's gradient is the
// gradient of the energy it is scored by, its quasi-Newton history keeps the
// secant condition and a downhill direction, and coarsening keeps the
// weights and the fixed nodes as the energy needs them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <random>

#include <LinLogEnergy/LinLogEnergy.h>
#include <LinLogMultilevel/DescentHistory.h>
#include <LinLogMultilevel/GraphCoarsener.h>
#include <LinLogMultilevel/LevelEnergy.h>
#include <LinLogMultilevel/LevelRefiner.h>

namespace {

using linlog::LevelGraph;

// A small graph with every kind of edge: random ones, a self-loop, a
// doubled edge, a leaf and an isolated node; weights from a formula.
struct SmallGraph {
  vlt::Graph graph;
  vlt::DoubleProperty weight{&graph};
  SmallGraph() {
    graph.addNodes(42);
    std::mt19937 rng(21);
    std::uniform_int_distribution<unsigned> pick(0, 39);
    for (unsigned i = 0; i < 90; ++i) graph.addEdge(vlt::node(pick(rng)), vlt::node(pick(rng)));
    graph.addEdge(vlt::node(5), vlt::node(5));
    graph.addEdge(vlt::node(6), vlt::node(7));
    graph.addEdge(vlt::node(7), vlt::node(6));
    graph.addEdge(vlt::node(40), vlt::node(2));
    for (unsigned e = 0; e < graph.edgeCount(); ++e)
      weight.setEdgeValue(vlt::edge(e), 0.01 * (e % 5));
  }
};

struct Exponents {
  double attraction, repulsion;
};
const Exponents exponentCases[] = {{1, 0}, {1, -1}, {1, 0.5}, {2, 0}, {0.5, -0.5}, {3, 1}};

linlog::RefineSettings settingsFor(const vlt::Graph &graph, const linlog::LinLogWeights &w,
                                   Exponents x, unsigned dim) {
  const auto factors = linlog::EnergyFactors::scale(graph, w, x.attraction, x.repulsion, 0.05);
  linlog::RefineSettings s;
  s.dim = dim;
  s.attrExponent = x.attraction;
  s.repuExponent = x.repulsion;
  s.repuFactor = factors.repuFactor;
  s.gravFactor = factors.gravFactor;
  s.theta = 1e-9; // every cell opened: the repulsion is exact
  return s;
}

std::vector<double> randomPositions(std::size_t values, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> coordinate(0, 20);
  std::vector<double> p(values);
  for (double &x : p) x = coordinate(rng);
  return p;
}

// The energy a level minimises is, on the finest level, the energy every
// LinLog layout is scored by.
TEST(MultilevelInternals, LevelEnergyIsTheLinLogEnergy) {
  SmallGraph g;
  const auto w = linlog::LinLogWeights::compute(g.graph, &g.weight);
  const LevelGraph level = LevelGraph::fromGraph(g.graph, w, nullptr);
  for (const Exponents &x : exponentCases)
    for (unsigned dim : {2u, 3u}) {
      const auto s = settingsFor(g.graph, w, x, dim);
      const auto p = randomPositions(std::size_t{42} * dim, 22);
      vlt::LayoutProperty layout(&g.graph);
      for (unsigned u = 0; u < 42; ++u)
        layout.setNodeValue(vlt::node(u), vlt::Coord(float(p[u * dim]), float(p[u * dim + 1]),
                                                     dim == 3 ? float(p[u * dim + 2]) : 0.0f));
      std::vector<double> rounded(p.size());
      for (unsigned u = 0; u < 42; ++u)
        for (unsigned k = 0; k < dim; ++k)
          rounded[u * dim + k] = layout.getNodeValue(vlt::node(u))[k];
      const double expected =
          linlog::LinLogEnergy::evaluate(g.graph, layout, &g.weight, x.attraction, x.repulsion,
                                         0.05, dim == 3)
              .total();
      EXPECT_NEAR(linlog::LevelEnergy::exact(level, rounded, s), expected,
                  1e-9 * std::fabs(expected))
          << "a " << x.attraction << " r " << x.repulsion << " dim " << dim;
    }
}

// Central differences of the exact energy against the refinement's
// gradient, on the finest level and on a coarse one.
TEST(MultilevelInternals, GradientIsTheEnergysGradient) {
  SmallGraph g;
  const auto w = linlog::LinLogWeights::compute(g.graph, &g.weight);
  const LevelGraph fine = LevelGraph::fromGraph(g.graph, w, nullptr);
  const LevelGraph coarse = linlog::GraphCoarsener::coarsen(fine).coarse;
  for (const LevelGraph *level : {&fine, &coarse})
    for (const Exponents &x : exponentCases)
      for (unsigned dim : {2u, 3u}) {
        const auto s = settingsFor(g.graph, w, x, dim);
        const auto p = randomPositions(std::size_t{level->nodeCount()} * dim, 23);
        linlog::LevelRefiner refiner(*level, s);
        const auto gradient = refiner.gradient(p);
        double worst = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
          if (level->fixed[i / dim]) continue;
          auto q = p;
          const double h = 1e-4;
          q[i] = p[i] + h;
          const double above = linlog::LevelEnergy::exact(*level, q, s);
          q[i] = p[i] - h;
          const double below = linlog::LevelEnergy::exact(*level, q, s);
          const double difference = (above - below) / (2 * h);
          worst =
              std::max(worst, std::fabs(difference - gradient[i]) / (1 + std::fabs(difference)));
        }
        EXPECT_LT(worst, 1e-4) << (level == &fine ? "fine" : "coarse") << " a " << x.attraction
                               << " r " << x.repulsion << " dim " << dim;
      }
}

// A ring of 30 nodes with a chord from every fourth: no fixed nodes, so
// its size can be set.
struct RingWithChords {
  vlt::Graph graph;
  RingWithChords() {
    graph.addNodes(30);
    for (unsigned u = 0; u < 30; ++u) {
      graph.addEdge(vlt::node(u), vlt::node((u + 1) % 30));
      if (u % 4 == 0) graph.addEdge(vlt::node(u), vlt::node((u * 7 + 3) % 30));
    }
  }
};

// The size a rescale picks is the lowest energy along the scale of the
// whole layout: no lower at 1 % more or less, never above the start, and a
// second rescale keeps it. Energies without that closed form, and levels
// with fixed nodes, are left alone.
TEST(MultilevelInternals, RescaleFindsTheSizeOfLowestEnergy) {
  const RingWithChords ring;
  SmallGraph withFixed;
  struct Case {
    const vlt::Graph *graph;
    const vlt::DoubleProperty *weight;
    bool scales;
  };
  for (const Case &c :
       {Case{&ring.graph, nullptr, true}, Case{&withFixed.graph, &withFixed.weight, false}})
    for (const Exponents &x : exponentCases)
      for (unsigned dim : {2u, 3u}) {
        const auto w = linlog::LinLogWeights::compute(*c.graph, c.weight);
        const LevelGraph level = LevelGraph::fromGraph(*c.graph, w, nullptr);
        const auto s = settingsFor(*c.graph, w, x, dim);
        const auto start = randomPositions(std::size_t{level.nodeCount()} * dim, 24);
        linlog::LevelRefiner refiner(level, s);
        auto p = start;
        const double scale = refiner.rescale(p);
        const std::string what = "a " + std::to_string(x.attraction) + " r " +
                                 std::to_string(x.repulsion) + " dim " + std::to_string(dim);
        if (!c.scales || x.repulsion != 0) {
          EXPECT_EQ(scale, 1) << what;
          EXPECT_EQ(p, start) << what;
          continue;
        }
        auto scaled = [&](double by) {
          std::vector<double> q(p);
          for (std::size_t i = 0; i < q.size(); ++i) q[i] *= by;
          return linlog::LevelEnergy::exact(level, q, s);
        };
        const double best = linlog::LevelEnergy::exact(level, p, s);
        EXPECT_LE(best, linlog::LevelEnergy::exact(level, start, s)) << what;
        EXPECT_LE(best, scaled(1.01)) << what;
        EXPECT_LE(best, scaled(0.99)) << what;
        EXPECT_NEAR(refiner.rescale(p), 1, 1e-9) << what;
      }
}

// A rescale carries the gradient and curvatures of the layout before it
// over to the scaled layout: they are those of a fresh evaluation there,
// with exact repulsion and with the tree's approximation, on the finest
// level and on a coarse one.
TEST(MultilevelInternals, RescaleCarriesTheEvaluationOver) {
  const RingWithChords ring;
  const auto w = linlog::LinLogWeights::compute(ring.graph, nullptr);
  const LevelGraph fine = LevelGraph::fromGraph(ring.graph, w, nullptr);
  const LevelGraph coarse = linlog::GraphCoarsener::coarsen(fine).coarse;
  for (const LevelGraph *level : {&fine, &coarse})
    for (const Exponents &x : {Exponents{1, 0}, Exponents{2, 0}, Exponents{0.5, 0}})
      for (unsigned dim : {2u, 3u})
        for (double theta : {1e-9, 1.0}) {
          auto s = settingsFor(ring.graph, w, x, dim);
          s.theta = theta;
          linlog::LevelRefiner refiner(*level, s);
          auto p = randomPositions(std::size_t{level->nodeCount()} * dim, 25);
          std::vector<double> inverseCurvature, freshInverse;
          auto gradient = refiner.gradient(p, &inverseCurvature);
          const double scale = refiner.rescale(p);
          const std::string what = std::string(level == &fine ? "fine" : "coarse") + " a " +
                                   std::to_string(x.attraction) + " dim " +
                                   std::to_string(dim) + " theta " + std::to_string(theta);
          ASSERT_GT(std::fabs(scale - 1), 0.01) << what;
          refiner.scaleEvaluation(scale, gradient, inverseCurvature);
          const auto fresh = refiner.gradient(p, &freshInverse);
          double largest = 0, worst = 0, worstCurvature = 0;
          for (double v : fresh) largest = std::max(largest, std::fabs(v));
          for (std::size_t i = 0; i < p.size(); ++i)
            worst = std::max(worst, std::fabs(gradient[i] - fresh[i]));
          for (std::size_t u = 0; u < freshInverse.size(); ++u)
            worstCurvature = std::max(
                worstCurvature, std::fabs(inverseCurvature[u] / freshInverse[u] - 1));
          EXPECT_LT(worst, 1e-5 * largest) << what;
          EXPECT_LT(worstCurvature, 1e-5) << what;
        }
}

struct CoarseningCase {
  const char *name;
  std::function<void(vlt::Graph &)> build;
};

// Over a family of graphs: weights are summed (nothing lost but the edges
// inside clusters), fixed nodes stay alone, every cluster holds nodes that
// are joined (or have no edges at all), and the hierarchy shrinks.
TEST(MultilevelInternals, CoarseningKeepsWeightsAndFixedNodes) {
  const CoarseningCase cases[] = {
      {"Star",
       [](vlt::Graph &g) {
         g.addNodes(500);
         for (unsigned u = 1; u < 500; ++u) g.addEdge(vlt::node(0), vlt::node(u));
       }},
      // Every node but the four hubs has two hubs as neighbours: a matching
      // pairs four of them per step, the rest must join the hubs' clusters.
      {"Hubs",
       [](vlt::Graph &g) {
         g.addNodes(404);
         for (unsigned u = 4; u < 404; ++u) {
           g.addEdge(vlt::node(u), vlt::node(u % 4));
           g.addEdge(vlt::node(u), vlt::node((u + 1) % 4));
         }
       }},
      {"Path",
       [](vlt::Graph &g) {
         g.addNodes(300);
         for (unsigned u = 0; u + 1 < 300; ++u) g.addEdge(vlt::node(u), vlt::node(u + 1));
       }},
      {"Grid",
       [](vlt::Graph &g) {
         g.addNodes(400);
         for (unsigned u = 0; u < 400; ++u) {
           if (u % 20 != 19) g.addEdge(vlt::node(u), vlt::node(u + 1));
           if (u + 20 < 400) g.addEdge(vlt::node(u), vlt::node(u + 20));
         }
       }},
      {"Pairs",
       [](vlt::Graph &g) {
         g.addNodes(300);
         for (unsigned u = 0; u < 300; u += 2) g.addEdge(vlt::node(u), vlt::node(u + 1));
       }},
      {"Random",
       [](vlt::Graph &g) {
         g.addNodes(500);
         std::mt19937 rng(24);
         std::uniform_int_distribution<unsigned> pick(0, 499);
         for (unsigned i = 0; i < 1500; ++i) g.addEdge(vlt::node(pick(rng)), vlt::node(pick(rng)));
       }},
  };
  for (const CoarseningCase &c : cases) {
    vlt::Graph graph;
    c.build(graph);
    vlt::BooleanProperty skip(&graph);
    for (vlt::node u : graph.nodes()) skip.setNodeValue(u, u.id % 50 == 7);
    const auto w = linlog::LinLogWeights::compute(graph, nullptr);
    LevelGraph level = LevelGraph::fromGraph(graph, w, &skip);
    unsigned steps = 0;
    while (level.nodeCount() > 40 && steps < 40) {
      const linlog::Coarsening step = linlog::GraphCoarsener::coarsen(level);
      const LevelGraph &coarse = step.coarse;
      ASSERT_LT(coarse.nodeCount(), level.nodeCount()) << c.name;
      std::vector<unsigned> members(coarse.nodeCount(), 0);
      double intra = 0;
      for (std::uint32_t u = 0; u < level.nodeCount(); ++u) {
        ++members[step.parent[u]];
        for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j)
          if (step.parent[level.neighbour[j]] == step.parent[u]) intra += level.edgeWeight[j];
      }
      for (std::uint32_t u = 0; u < level.nodeCount(); ++u) {
        if (level.fixed[u]) {
          EXPECT_EQ(members[step.parent[u]], 1u) << c.name << ": fixed node merged";
          EXPECT_TRUE(coarse.fixed[step.parent[u]]) << c.name;
        }
        // A member of a larger cluster has a neighbour in it, or no edge at all.
        bool joined = members[step.parent[u]] == 1 || level.degree(u) == 0;
        for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j)
          joined = joined || step.parent[level.neighbour[j]] == step.parent[u];
        EXPECT_TRUE(joined) << c.name << ": node " << u << " in a cluster it has no edge into";
      }
      auto sum = [](const auto &v) { return std::accumulate(v.begin(), v.end(), 0.0); };
      EXPECT_NEAR(sum(coarse.nodeWeight), sum(level.nodeWeight), 1e-9 * sum(level.nodeWeight))
          << c.name;
      EXPECT_NEAR(sum(coarse.edgeWeight), sum(level.edgeWeight) - intra,
                  1e-9 * sum(level.edgeWeight))
          << c.name;
      for (std::uint32_t u = 0; u < coarse.nodeCount(); ++u)
        for (std::uint64_t j = coarse.offset[u]; j < coarse.offset[u + 1]; ++j) {
          EXPECT_NE(coarse.neighbour[j], u) << c.name << ": self-loop kept";
          if (j > coarse.offset[u]) {
            EXPECT_LT(coarse.neighbour[j - 1], coarse.neighbour[j]) << c.name;
          }
        }
      level = step.coarse;
      ++steps;
    }
    // Only the fixed nodes (one in fifty) may be left beside a few dozen others.
    EXPECT_LE(level.nodeCount(), 40u + graph.nodeCount() / 50) << c.name;
  }
}

// The attraction of a grid at its own coordinates, each cluster at the
// barycentre of its members: coarse levels of clusters in rows of one
// orientation count it as the finest level does (zig-zag clusters overcount
// it by a fifth from clusters of eight on, and roll the sheet up), down to
// clusters of sixteen nodes, whatever
// order the nodes are numbered in.
TEST(MultilevelInternals, CoarseningKeepsTheAttractionOfAGrid) {
  constexpr unsigned side = 64;
  // Each numbering is the order in which a walk over the cells (row, column)
  // first names the nodes.
  struct Numbering {
    const char *name;
    std::function<void(const std::function<void(unsigned, unsigned)> &)> walk;
  };
  const Numbering numberings[] = {
      {"row by row",
       [](const auto &name) {
         for (unsigned r = 0; r < side; ++r)
           for (unsigned c = 0; c < side; ++c) name(r, c);
       }},
      {"column by column",
       [](const auto &name) {
         for (unsigned c = 0; c < side; ++c)
           for (unsigned r = 0; r < side; ++r) name(r, c);
       }},
      // As a reader numbers an edge list written node by node, each node's
      // edges to the right and down: two rows interleaved.
      {"two rows interleaved",
       [](const auto &name) {
         for (unsigned r = 0; r < side; ++r)
           for (unsigned c = 0; c < side; ++c) {
             name(r, c);
             if (c + 1 < side) name(r, c + 1);
             if (r + 1 < side) name(r + 1, c);
           }
       }},
  };
  for (const Numbering &numbering : numberings) {
    std::vector<unsigned> id(side * side, side * side);
    std::vector<double> x, y;
    numbering.walk([&](unsigned r, unsigned c) {
      if (id[r * side + c] < side * side) return;
      id[r * side + c] = static_cast<unsigned>(x.size());
      x.push_back(c);
      y.push_back(r);
    });
    vlt::Graph graph;
    graph.addNodes(side * side);
    for (unsigned r = 0; r < side; ++r)
      for (unsigned c = 0; c < side; ++c) {
        const vlt::node u(id[r * side + c]);
        if (c + 1 < side) graph.addEdge(u, vlt::node(id[r * side + c + 1]));
        if (r + 1 < side) graph.addEdge(u, vlt::node(id[(r + 1) * side + c]));
      }
    const auto w = linlog::LinLogWeights::compute(graph, nullptr);
    LevelGraph level = LevelGraph::fromGraph(graph, w, nullptr);
    auto attraction = [](const LevelGraph &g, const std::vector<double> &px,
                         const std::vector<double> &py) {
      double sum = 0;
      for (std::uint32_t u = 0; u < g.nodeCount(); ++u)
        for (std::uint64_t j = g.offset[u]; j < g.offset[u + 1]; ++j)
          sum +=
              g.edgeWeight[j] * std::hypot(px[u] - px[g.neighbour[j]], py[u] - py[g.neighbour[j]]);
      return sum;
    };
    const double fine = attraction(level, x, y);
    std::vector<std::uint32_t> cluster(side * side);
    std::iota(cluster.begin(), cluster.end(), 0u);
    while (level.nodeCount() > side * side / 8) {
      const linlog::Coarsening step = linlog::GraphCoarsener::coarsen(level);
      const std::uint32_t m = step.coarse.nodeCount();
      std::vector<double> cx(m, 0), cy(m, 0), weight(m, 0);
      for (unsigned u = 0; u < side * side; ++u) {
        cluster[u] = step.parent[cluster[u]];
        cx[cluster[u]] += w.node[u] * x[u];
        cy[cluster[u]] += w.node[u] * y[u];
        weight[cluster[u]] += w.node[u];
      }
      for (std::uint32_t c = 0; c < m; ++c) {
        cx[c] /= weight[c];
        cy[c] /= weight[c];
      }
      EXPECT_NEAR(attraction(step.coarse, cx, cy) / fine, 1, 0.04)
          << numbering.name << ", level of " << m << " nodes";
      level = step.coarse;
    }
  }
}

// On a quadratic energy (a random positive definite Hessian that couples
// all coordinates) the history's direction is the textbook limited-memory
// BFGS one: it maps the newest gradient change back onto the newest move
// (the secant condition), also after the layout was scaled; it points
// downhill for any gradient; a pair along which the energy does not curve
// upwards changes nothing; without pairs it is the diagonal start.
TEST(MultilevelInternals, DescentHistoryIsQuasiNewton) {
  struct Case {
    unsigned dim, nodes, pairs, moves;
    std::size_t chunkNodes;
  };
  const Case cases[] = {{2, 5, 3, 2, 2}, {2, 5, 3, 7, 2}, {3, 4, 5, 4, 1}, {2, 300, 3, 9, 16}};
  for (const Case &c : cases) {
    const std::size_t values = std::size_t{c.dim} * c.nodes;
    std::mt19937_64 rng(values + c.moves);
    std::normal_distribution<double> normal;
    // A = B^T B + I: positive definite, no zero off the diagonal.
    std::vector<double> b(values * values), hessian(values * values, 0.0);
    for (double &x : b) x = normal(rng) / std::sqrt(double(values));
    for (std::size_t i = 0; i < values; ++i)
      for (std::size_t j = 0; j < values; ++j) {
        for (std::size_t k = 0; k < values; ++k)
          hessian[i * values + j] += b[k * values + i] * b[k * values + j];
        if (i == j) hessian[i * values + j] += 1;
      }
    auto gradientAt = [&](const std::vector<double> &x) {
      std::vector<double> g(values, 0.0);
      for (std::size_t i = 0; i < values; ++i)
        for (std::size_t j = 0; j < values; ++j) g[i] += hessian[i * values + j] * x[j];
      return g;
    };
    std::vector<double> inverseCurvature(c.nodes, 0.0);
    for (unsigned u = 0; u < c.nodes; ++u) {
      double mean = 0;
      for (unsigned k = 0; k < c.dim; ++k) mean += hessian[(u * c.dim + k) * (values + 1)] / c.dim;
      inverseCurvature[u] = 1 / mean;
    }
    const std::string what = std::to_string(c.dim) + "D, " + std::to_string(c.nodes) + " nodes, " +
                             std::to_string(c.moves) + " moves";
    linlog::DescentHistory history(values, c.dim, c.chunkNodes, c.pairs);
    std::vector<double> direction, g = gradientAt(randomPositions(values, 3));
    history.direction(g, inverseCurvature, direction);
    for (std::size_t i = 0; i < values; ++i)
      EXPECT_NEAR(direction[i], -g[i] * inverseCurvature[i / c.dim], 1e-12) << what;

    std::vector<double> from = randomPositions(values, 4), to, move(values), change(values);
    for (unsigned m = 0; m < c.moves; ++m) {
      to = randomPositions(values, 10 + m);
      history.record(from, to, gradientAt(from), gradientAt(to));
      const auto gFrom = gradientAt(from), gTo = gradientAt(to);
      for (std::size_t i = 0; i < values; ++i) {
        move[i] = to[i] - from[i];
        change[i] = gTo[i] - gFrom[i];
      }
      from = to;
    }
    EXPECT_EQ(history.size(), std::min(c.pairs, c.moves)) << what;
    auto secantError = [&](double scale) {
      std::vector<double> scaledChange(values);
      for (std::size_t i = 0; i < values; ++i) scaledChange[i] = change[i] / scale;
      history.direction(scaledChange, inverseCurvature, direction);
      double worst = 0;
      for (std::size_t i = 0; i < values; ++i)
        worst = std::max(worst, std::fabs(direction[i] + scale * move[i]) /
                                    (1 + scale * std::fabs(move[i])));
      return worst;
    };
    EXPECT_LT(secantError(1), 1e-4) << what;
    for (unsigned trial = 0; trial < 20; ++trial) {
      g = randomPositions(values, 100 + trial);
      for (double &x : g) x -= 10;
      const double slope = history.direction(g, inverseCurvature, direction);
      EXPECT_LT(history.dot(g, direction), 0) << what << ": uphill";
      EXPECT_NEAR(slope, history.dot(g, direction), 1e-12 * std::fabs(slope)) << what;
    }
    // Downhill curvature along a move: the pair is left out.
    std::vector<double> before, back(from);
    history.direction(g, inverseCurvature, before);
    for (std::size_t i = 0; i < values; ++i) back[i] += move[i];
    const auto gFrom = gradientAt(from);
    std::vector<double> falling(values);
    for (std::size_t i = 0; i < values; ++i) falling[i] = gFrom[i] - change[i];
    history.record(from, back, gFrom, falling);
    history.direction(g, inverseCurvature, direction);
    // (A full history gives the oldest pair's slot to it, and loses that pair.)
    if (c.moves < c.pairs) {
      EXPECT_EQ(direction, before) << what;
    }
    // The layout scaled by 3: moves three times longer, gradient changes a third.
    history.rescale(3);
    EXPECT_LT(secantError(3), 1e-4) << what << ", rescaled";
  }
}

} // namespace
