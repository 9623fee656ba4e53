// "LinLog Multilevel" run through the host's registry: what every layout must
// keep (finite positions, fixed nodes, untouched coordinates), the same
// layout for any thread count, stop and cancel, and what it is for (groups
// apart, an energy no higher than LinLog's).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <tuple>

#include <LinLogEnergy/LinLogEnergy.h>
#include <LinLogLayout/LinLogLayout.h>
#include <velto/RandomSequence.h>

#include "MultilevelScene.h"
#include "tests/engine/EngineArguments.h"

namespace {

// Checks z as well, also for 2D runs; an empty list passes, which the graph without nodes relies
// on.
bool allFinite(const std::vector<vlt::Coord> &positions) {
  for (const vlt::Coord &p : positions)
    for (unsigned k = 0; k < 3; ++k)
      if (!std::isfinite(p[k])) return false;
  return true;
}

// Mean position of the nodes first .. first + count - 1, which must all lie within p. Each term is
// divided before it is added, so no division is left for the end.
vlt::Coord barycentre(const std::vector<vlt::Coord> &p, unsigned first, unsigned count) {
  vlt::Coord sum;
  for (unsigned i = first; i < first + count; ++i)
    for (unsigned k = 0; k < 3; ++k) sum[k] += p[i][k] / static_cast<float>(count);
  return sum;
}

double distance(const vlt::Coord &a, const vlt::Coord &b) {
  double s = 0;
  // Widened to double before subtracting, so that the difference and its square do not round in
  // float.
  for (unsigned k = 0; k < 3; ++k) s += (double(a[k]) - b[k]) * (double(a[k]) - b[k]);
  return std::sqrt(s);
}

TEST(MultilevelRun, PluginLoads) { EXPECT_EQ(multilevelLoadError(), ""); }

struct OddCase {
  const char *name;
  std::function<void(MultilevelScene &)> build;
  bool is3D = false;
};

// Graphs at the edges of what the algorithm meets: each run succeeds, every
// position is finite, a 2D run leaves z at 0 and a node without edges keeps
// its random start.
TEST(MultilevelRun, OddGraphsGiveFinitePositions) {
  // Call it only after the case has made its edges: it gives a weight to the edge ids that exist
  // at that moment. The scene owns the property because the parameters hold just a pointer to it,
  // which must stay valid through the run.
  auto weighted = [](MultilevelScene &s, std::function<double(unsigned)> w) {
    s.weights = std::make_unique<vlt::DoubleProperty>(&s.graph, "w");
    for (unsigned e = 0; e < s.graph.edgeCount(); ++e) s.weights->setEdgeValue(vlt::edge(e), w(e));
    s.parameters.set("edge weight", s.weights.get());
  };
  const OddCase cases[] = {
      {"NoNodes", [](MultilevelScene &) {}},
      {"OneNode", [](MultilevelScene &s) { s.addNodes(1); }},
      {"TwoNodes",
       [](MultilevelScene &s) {
         s.addNodes(2);
         s.link(0, 1);
       }},
      {"NoEdges", [](MultilevelScene &s) { s.addNodes(40); }},
      {"IsolatedNodes",
       [](MultilevelScene &s) {
         s.addRandom(200, 300, 1);
         s.addNodes(30);
       }},
      {"SelfLoops",
       [](MultilevelScene &s) {
         s.addRandom(100, 150, 2);
         for (unsigned u = 0; u < 100; u += 3) s.link(u, u);
       }},
      {"MultiEdges",
       [](MultilevelScene &s) {
         s.addRandom(100, 150, 3);
         // Doubles the pairs (0, 1), (2, 3) .. (98, 99) with one edge in each direction: 100 edges
         // on top of the random ones.
         for (unsigned u = 0; u + 1 < 100; u += 2) {
           s.link(u, u + 1);
           s.link(u + 1, u);
         }
       }},
      {"Star",
       [](MultilevelScene &s) {
         s.addNodes(300);
         for (unsigned u = 1; u < 300; ++u) s.link(0, u);
       }},
      {"ManyPairs",
       [](MultilevelScene &s) {
         s.addNodes(400);
         // Gives 200 components of two nodes each, with nothing to join one pair to another.
         for (unsigned u = 0; u < 400; u += 2) s.link(u, u + 1);
       }},
      {"ZeroWeights",
       [&](MultilevelScene &s) {
         s.addRandom(150, 300, 4);
         weighted(s, [](unsigned) { return 0.0; });
       }},
      {"NegativeWeights",
       [&](MultilevelScene &s) {
         s.addRandom(150, 300, 5);
         // The total stays positive (100 x -0.5 + 200 x 1.5 = 250), but a node whose edges all
         // have ids divisible by 3 gets a negative sum.
         weighted(s, [](unsigned e) { return e % 3 == 0 ? -0.5 : 1.5; });
       }},
      {"WeightsCancellingAtANode",
       [&](MultilevelScene &s) {
         s.addRandom(150, 300, 6);
         weighted(s, [](unsigned e) { return e % 2 == 0 ? -0.01 : 2.0; });
       }},
      {"ThreeDimensions", [](MultilevelScene &s) { s.addGroups(4, 50, 400, 20, 7); }, true},
  };
  for (const OddCase &c : cases) {
    MultilevelScene s;
    c.build(s);
    s.parameters.set("3D layout", c.is3D);
    ASSERT_TRUE(s.run()) << c.name << ": " << s.progress.getErrorMessage();
    const auto p = s.positions();
    EXPECT_TRUE(allFinite(p)) << c.name;
    // The start the run drew, for the nodes that must keep it.
    vlt::LayoutProperty start(&s.graph);
    // The run has used up part of the random sequence, so it is seeded again with the 7 that run()
    // sets. With the same seed and the same "3D layout", the draw below repeats the run's start
    // only as long as the algorithm takes its start from "Random layout" before drawing anything
    // else.
    vlt::setSeedOfRandomSequence(7);
    vlt::DataSet random;
    random.set("3D layout", c.is3D);
    std::string error;
    ASSERT_TRUE(s.graph.applyPropertyAlgorithm("Random layout", &start, error, nullptr, &random));
    for (vlt::node u : s.graph.nodes()) {
      if (!c.is3D) {
        EXPECT_EQ(p[u.id][2], 0.0f) << c.name;
      }
      if (s.graph.degree(u) == 0) {
        EXPECT_EQ(p[u.id], start.getNodeValue(u)) << c.name << " node " << u.id;
      }
    }
  }
}

TEST(MultilevelRun, SkipNodesNeverMove) {
  // This scene is never run; it only supplies node ids for the start and the skip flags. Each pass
  // below builds an equal graph from the same seed, so the values fit it by id.
  MultilevelScene s;
  s.addGroups(5, 80, 500, 40, 11);
  vlt::LayoutProperty initial(&s.graph);
  vlt::BooleanProperty skip(&s.graph);
  for (vlt::node u : s.graph.nodes()) {
    // Rows of 17 nodes: node 20 goes to (9, 2, 5). With z at 5 instead of 0, a fixed node that
    // lost its z coordinate would show.
    initial.setNodeValue(u, vlt::Coord(float(u.id % 17) * 3, float(u.id / 17) * 2, 5));
    skip.setNodeValue(u, u.id % 3 == 0);
  }
  for (bool withStart : {false, true}) {
    MultilevelScene run;
    run.addGroups(5, 80, 500, 40, 11);
    vlt::LayoutProperty start(&run.graph);
    start = initial;
    vlt::BooleanProperty fixed(&run.graph);
    for (vlt::node u : run.graph.nodes()) fixed.setNodeValue(u, skip.getNodeValue(u));
    run.parameters.set("skip nodes", &fixed);
    if (withStart) run.parameters.set("initial layout", &start);
    vlt::LayoutProperty random(&run.graph);
    // Drawing here does not disturb the run that follows, since run() sets the same seed again
    // before it starts.
    vlt::setSeedOfRandomSequence(7);
    std::string error;
    ASSERT_TRUE(run.graph.applyPropertyAlgorithm("Random layout", &random, error));
    ASSERT_TRUE(run.run()) << run.progress.getErrorMessage();
    unsigned moved = 0;
    for (vlt::node u : run.graph.nodes()) {
      // Where the node began: the given layout if there was one, else the random start. Fixed
      // nodes must still be exactly there.
      const vlt::Coord &from = withStart ? start.getNodeValue(u) : random.getNodeValue(u);
      if (fixed.getNodeValue(u))
        EXPECT_EQ(run.result.getNodeValue(u), from) << "node " << u.id;
      else
        moved += run.result.getNodeValue(u) != from;
    }
    // Of the 400 nodes, 134 have an id divisible by 3 and are fixed. At least 251 of the other 266
    // must move, so a run that leaves everything in place cannot pass.
    EXPECT_GT(moved, 250u) << "from " << (withStart ? "an initial layout" : "a random start");
  }
}

// The same positions, bit for bit, whatever the number of threads: every sum
// has a fixed order and the tree does not depend on the threads.
TEST(MultilevelRun, SameLayoutForAnyThreadCount) {
  for (bool is3D : {false, true}) {
    std::vector<std::vector<vlt::Coord>> layouts;
    for (unsigned threads : {1u, 3u, 8u}) {
      // A fresh scene for each thread count, so nothing carries over from the run before; the seed
      // makes the graphs equal.
      MultilevelScene s;
      s.addGroups(6, 300, 1500, 200, 12);
      vlt::BooleanProperty skip(&s.graph);
      vlt::DoubleProperty weight(&s.graph);
      for (vlt::node u : s.graph.nodes()) skip.setNodeValue(u, u.id % 97 == 0);
      // Weights from 0 to 0.06, most of them without an exact binary form, so that sums over them
      // round and a change in the order of adding can show in the positions.
      for (unsigned e = 0; e < s.graph.edgeCount(); ++e)
        weight.setEdgeValue(vlt::edge(e), 0.01 * (e % 7));
      s.parameters.set("skip nodes", &skip);
      s.parameters.set("edge weight", &weight);
      s.parameters.set("3D layout", is3D);
      s.parameters.set("threads", threads);
      ASSERT_TRUE(s.run());
      layouts.push_back(s.positions());
    }
    EXPECT_EQ(layouts[0], layouts[1]) << (is3D ? "3D" : "2D");
    EXPECT_EQ(layouts[0], layouts[2]) << (is3D ? "3D" : "2D");
  }
}

// A stop at any report ends the run as a success with a position for every
// node (the levels below the one that ran take their clusters' places); a
// cancel makes the run false.
TEST(MultilevelRun, StopKeepsPositionsAndCancelFails) {
  // An uncut run first: its number of reports sets the points at which the runs below are stopped.
  MultilevelScene full;
  full.addGroups(6, 400, 2000, 200, 13);
  ASSERT_TRUE(full.run());
  const std::size_t reports = full.progress.reports().size();
  EXPECT_GT(reports, 100u) << "a stop must be seen within an iteration";
  // Steps never go back, and only the end of the run reaches the last one.
  int last = 0;
  for (std::size_t i = 0; i < reports; ++i) {
    const auto [step, maxStep] = full.progress.reports()[i];
    EXPECT_GE(step, last);
    if (i + 1 < reports) {
      EXPECT_LT(step, maxStep);
    } else {
      EXPECT_EQ(step, maxStep);
    }
    last = step;
  }
  // The first report, an early one, the middle and the last but one: with 200 reports, 1, 7, 100
  // and 199. The final report is left out because the run is already complete there.
  for (unsigned at :
       {1u, 7u, static_cast<unsigned>(reports / 2), static_cast<unsigned>(reports - 1)}) {
    MultilevelScene s;
    s.addGroups(6, 400, 2000, 200, 13);
    s.progress.answerAt(at, vlt::VLT_STOP);
    ASSERT_TRUE(s.run()) << "stop at report " << at;
    const auto p = s.positions();
    EXPECT_TRUE(allFinite(p));
    // Tuples because a set needs an ordering. More than 1200 of the 2400 nodes' positions must
    // differ.
    std::set<std::tuple<float, float, float>> spots;
    for (const vlt::Coord &c : p) spots.insert({c[0], c[1], c[2]});
    EXPECT_GT(spots.size(), p.size() / 2)
        << "stop at report " << at << ": nodes must not pile up on their clusters' spots";
    EXPECT_LE(s.progress.reports().size(), at) << "no report after the stop";
  }
  MultilevelScene cancelled;
  cancelled.addGroups(6, 400, 2000, 200, 13);
  // The uncut run on this same graph is expected to make over 100 reports, so the fifth one comes
  // well before the end.
  cancelled.progress.answerAt(5, vlt::VLT_CANCEL);
  EXPECT_FALSE(cancelled.run());
}

TEST(MultilevelRun, TwoCliquesJoinedByOneEdgeEndFarApart) {
  MultilevelScene s;
  s.addNodes(40);
  s.clique(0, 20);
  s.clique(20, 20);
  // Must stay the last edge made: the loop below leaves out the highest edge id to average over
  // the 2 x 190 clique edges alone.
  s.link(3, 27);
  ASSERT_TRUE(s.run());
  const auto p = s.positions();
  double inside = 0;
  unsigned count = 0;
  for (unsigned e = 0; e + 1 < s.graph.edgeCount(); ++e) {
    const auto [u, v] = s.graph.edgeEnds(vlt::edge(e));
    inside += distance(p[u.id], p[v.id]);
    ++count;
  }
  // The gap is measured against the layout's own scale: with a mean clique edge of length 2, the
  // centres must be more than 10 apart.
  EXPECT_GT(distance(barycentre(p, 0, 20), barycentre(p, 20, 20)), 5 * inside / count);
}

// The point of the algorithm: LinLog's energy, as low as LinLog gets it.
TEST(MultilevelRun, EnergyNoHigherThanLinLogs) {
  MultilevelScene s;
  s.addGroups(6, 100, 600, 100, 14);
  ASSERT_TRUE(s.run());
  const double multilevel =
      linlog::LinLogEnergy::evaluate(s.graph, s.result, nullptr, 1, 0, 0.05, false).total();

  vlt::LayoutProperty layout(&s.graph);
  // The seed that run() uses, so LinLog sets out from the same random draw as the multilevel run
  // and the comparison does not hang on a luckier start.
  vlt::setSeedOfRandomSequence(7);
  std::string error;
  ASSERT_TRUE(s.graph.applyPropertyAlgorithm("Random layout", &layout, error));
  LinLogLayout engine(&s.graph, nullptr);
  // The extra parentheses keep the commas between the braces from splitting the macro's argument.
  ASSERT_TRUE((EngineArguments{.octree = true, .iterations = 100}.setUp(engine, layout)));
  ASSERT_TRUE(engine.startAlgo());
  const double linLog =
      linlog::LinLogEnergy::evaluate(s.graph, layout, nullptr, 1, 0, 0.05, false).total();
  EXPECT_LE(multilevel, linLog);

  // Started from its own result, a second run keeps the energy as low.
  MultilevelScene again;
  // The same arguments and seed as the first scene, so that the positions taken over from its
  // result belong to the same nodes and edges.
  again.addGroups(6, 100, 600, 100, 14);
  vlt::LayoutProperty start(&again.graph);
  start = s.result;
  again.parameters.set("initial layout", &start);
  ASSERT_TRUE(again.run());
  // With a negative energy the factor leaves a small margin: from -1000 the second run may end as
  // high as -999.999.
  EXPECT_LE(
      linlog::LinLogEnergy::evaluate(again.graph, again.result, nullptr, 1, 0, 0.05, false).total(),
      multilevel * (1 - 1e-6));
}

// Quality beyond its greatest value counts as that value: the iteration
// budgets it scales never leave the range of their type (652,835,029 x 500
// wraps to 4 iterations in 32 bits).
TEST(MultilevelRun, QualityAboveItsGreatestCountsAsIt) {
  std::vector<std::vector<vlt::Coord>> layouts;
  // 1000 gives the reference layout. The largest 32-bit value is tried too, since its product with
  // 500 would wrap to 4,294,966,796, a huge budget where the middle value gives a tiny one.
  for (unsigned quality : {1000u, 652835029u, 4294967295u}) {
    MultilevelScene s;
    s.addGroups(3, 40, 120, 20, 16);
    s.parameters.set("quality", quality);
    ASSERT_TRUE(s.run()) << quality;
    layouts.push_back(s.positions());
  }
  EXPECT_EQ(layouts[0], layouts[1]);
  EXPECT_EQ(layouts[0], layouts[2]);
}

TEST(MultilevelRun, InvalidParametersAreRefused) {
  struct Refusal {
    const char *name;
    std::function<void(MultilevelScene &)> set;
    const char *message;
  };
  // Declared outside the cases because the last one hands over a pointer to these weights, which
  // must outlive its run.
  vlt::Graph other;
  other.addNodes(3);
  vlt::DoubleProperty strangerWeights(&other);
  // NaN has its own case because every ordered comparison with it is false: a check that only asks
  // whether the angle is below or above its limits would let it pass.
  const Refusal cases[] = {
      {"AngleZero", [](MultilevelScene &s) { s.parameters.set("opening angle", 0.0f); },
       "\"opening angle\""},
      {"AngleTooWide", [](MultilevelScene &s) { s.parameters.set("opening angle", 2.5f); },
       "\"opening angle\""},
      {"AngleNaN", [](MultilevelScene &s) { s.parameters.set("opening angle", NAN); },
       "\"opening angle\""},
      {"QualityZero", [](MultilevelScene &s) { s.parameters.set("quality", 0u); }, "\"quality\""},
      {"InfiniteExponent",
       [](MultilevelScene &s) { s.parameters.set("attraction exponent", INFINITY); }, "finite"},
      {"WeightsOfAnotherGraph",
       [&](MultilevelScene &s) { s.parameters.set("edge weight", &strangerWeights); },
       "\"edge weight\""},
  };
  for (const Refusal &c : cases) {
    // Apart from the one parameter the case sets, the scene is an ordinary one, so a refusal can
    // be put down to that parameter.
    MultilevelScene s;
    s.addRandom(30, 60, 15);
    c.set(s);
    EXPECT_FALSE(s.run()) << c.name;
    // run() is also false when the plugin is missing, so false alone proves little; the message
    // must contain the case's fragment, for most of them the parameter's name in quotes.
    EXPECT_NE(s.progress.getErrorMessage().find(c.message), std::string::npos)
        << c.name << ": " << s.progress.getErrorMessage();
  }
}

} // namespace
