// Runs of the loaded plugin, checked bit for bit against the engine driven
// directly with the values the run is meant to hand it.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutProperty.h>
#include <velto/RandomSequence.h>
#include <velto/SimplePluginProgress.h>

#include "LinLogLayout/LinLogLayout.h"
#include "LinLogPlugin.h"
#include "tests/engine/EngineArguments.h"

namespace {

using Positions = std::vector<vlt::Coord>;

// Runs the loaded plugin and the layout engine side by side on one small graph and requires the
// same position bits from both. `runPlugin` passes a data set to the plugin, while `engineFrom`
// sets up the engine directly with the values that data set should turn into. Both sides need the
// same start, so the random sequence is seeded again before each random layout. The other tests
// cover a given initial layout, refused inputs, the engine's lifetime, cancelling and incomplete
// contexts. Equality is by memory, so even 0.0 and -0.0 count as different.
bool sameBits(const Positions &a, const Positions &b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(vlt::Coord)) == 0;
}

// Shared by `runPlugin` and `randomStart`; if either used another seed, the two starts would
// differ and the comparison would mean nothing.
constexpr std::uint64_t SEED = 20130211;

// Two 6-cliques joined by one edge, a path of 8, a self-loop, a double edge and
// an isolated node: 21 nodes, enough structure for every value to matter.
struct PluginRun : ::testing::Test {
  // Nodes 0 to 5 and 6 to 11 are the cliques, 12 to 19 the path, and 20 stays isolated. With 15 +
  // 15 + 1 + 7 + 1 + 2 edges there are 41.
  PluginRun() {
    graph.addNodes(21);
    for (unsigned c = 0; c < 2; ++c)
      for (unsigned i = 0; i < 6; ++i)
        for (unsigned j = i + 1; j < 6; ++j)
          graph.addEdge(vlt::node(6 * c + i), vlt::node(6 * c + j));
    graph.addEdge(vlt::node(5), vlt::node(6));
    for (unsigned i = 12; i < 19; ++i) graph.addEdge(vlt::node(i), vlt::node(i + 1));
    graph.addEdge(vlt::node(19), vlt::node(19));
    graph.addEdge(vlt::node(0), vlt::node(12));
    graph.addEdge(vlt::node(0), vlt::node(12));
    // Weights cycle through 0, 0.25, 0.5, 0.75 and 1, so edges of weight zero are covered too.
    for (unsigned e = 0; e < graph.edgeCount(); ++e)
      weights.setEdgeValue(vlt::edge(e), 0.25 * (e % 5));
    // One skipped node lies in the first clique and one inside the path.
    skip.setNodeValue(vlt::node(3), true);
    skip.setNodeValue(vlt::node(15), true);
  }
  void SetUp() override { ASSERT_TRUE(loadLinLogPlugin().loaded) << loadLinLogPlugin().error; }

  // Lets the plugin fill in its own declared defaults, so the cases below start from what a host
  // would offer. A null context is enough, since nothing is run.
  vlt::DataSet defaults() {
    vlt::DataSet set;
    auto info = makeLinLog(nullptr);
    info->buildDefaultDataSet(set);
    return set;
  }

  // The plugin run into `result` from the seeded random sequence.
  bool runPlugin(vlt::DataSet *parameters, vlt::LayoutProperty &into) {
    // Seeded right before the run, because the run itself draws the random start.
    vlt::setSeedOfRandomSequence(SEED);
    vlt::AlgorithmContext context(&graph, parameters, &progress, &into);
    auto linlog = makeLinLog(&context);
    return linlog && linlog->run();
  }

  // Works on a copy of `start`, so the caller's property is left alone, and uses its own progress
  // object so that the fixture's `progress` shows the plugin's reports only. The setup has to
  // succeed before the algorithm is started.
  Positions engineFrom(const vlt::LayoutProperty &start, const EngineArguments &a) {
    vlt::LayoutProperty layout(&graph);
    layout = start;
    vlt::SimplePluginProgress quiet;
    LinLogLayout engine(&graph, &quiet);
    EXPECT_TRUE(a.setUp(engine, layout));
    EXPECT_TRUE(engine.startAlgo());
    return layout.nodeValues();
  }

  // Repeats the start the plugin makes for itself: the host's "Random layout" with the same seed.
  // For 2D no data set is passed at all.
  Positions randomStart(bool is3D) {
    vlt::LayoutProperty start(&graph);
    vlt::DataSet threeD;
    threeD.set("3D layout", true);
    std::string error;
    vlt::setSeedOfRandomSequence(SEED);
    EXPECT_TRUE(graph.applyPropertyAlgorithm("Random layout", &start, error, nullptr,
                                             is3D ? &threeD : nullptr))
        << error;
    return start.nodeValues();
  }

  Positions engineFromRandom(const EngineArguments &a) {
    vlt::LayoutProperty start(&graph);
    const Positions positions = randomStart(a.is3D);
    for (vlt::node n : graph.nodes()) start.setNodeValue(n, positions[n.id]);
    return engineFrom(start, a);
  }

  vlt::Graph graph;
  vlt::DoubleProperty weights{&graph, "weights"};
  vlt::BooleanProperty skip{&graph, "skip"};
  vlt::SimplePluginProgress progress;
};

// One parameter set and the engine values it should lead to. `edit` may be null, as in the case
// without a data set.
struct RunCase {
  const char *name;
  std::function<void(vlt::DataSet &)> edit; // applied to the declared defaults
  bool withDataSet;
  EngineArguments expected; ///< what the run is meant to give the engine
};

TEST_F(PluginRun, ParameterSetsReachTheEngineAsMeant) {
  // The plugin's declared defaults as floats, and its own values without a data set.
  const EngineArguments defaultsArgs{.octree = true, .gravitation = 0.05f, .iterations = 100};
  const EngineArguments noDataSet{.gravitation = 0.9f, .iterations = 100};
  // Takes the arguments by value, changes the copy and returns it, so the shared base sets stay as
  // they are.
  auto with = [](EngineArguments a, auto change) {
    change(a);
    return a;
  };
  const RunCase cases[] = {
      {"no data set: exact, 0.9f", nullptr, false, noDataSet},
      {"declared defaults: octree, 0.05f", [](vlt::DataSet &) {}, true, defaultsArgs},
      {"no \"gravitation factor\": 0.9f", [](vlt::DataSet &s) { s.remove("gravitation factor"); },
       true, with(defaultsArgs, [](EngineArguments &a) { a.gravitation = 0.9f; })},
      {"no \"octtree\": exact", [](vlt::DataSet &s) { s.remove("octtree"); }, true,
       with(defaultsArgs, [](EngineArguments &a) { a.octree = false; })},
      {"\"max iterations\" 0 runs 100", [](vlt::DataSet &s) { s.set("max iterations", 0u); }, true,
       defaultsArgs},
      {"empty property references are none",
       [](vlt::DataSet &s) {
         // The cast gives the entry its property pointer type: the key is present but refers to
         // nothing, which differs from a key that was removed.
         s.set("edge weight", static_cast<vlt::DoubleProperty *>(nullptr));
         s.set("skip nodes", static_cast<vlt::BooleanProperty *>(nullptr));
         s.set("initial layout", static_cast<vlt::LayoutProperty *>(nullptr));
       },
       true, defaultsArgs},
      {"every value chosen",
       [this](vlt::DataSet &s) {
         // The values differ from the declared defaults, for example 37 against 100 iterations, so
         // a parameter that got lost or swapped would change the result.
         s.set("octtree", false);
         s.set("edge weight", &weights);
         s.set("max iterations", 37u);
         s.set("repulsion exponent", 0.5f);
         s.set("attraction exponent", 2.0f);
         s.set("gravitation factor", 0.3f);
         s.set("skip nodes", &skip);
       },
       true,
       EngineArguments{.attraction = 2.0,
                       .repulsion = 0.5,
                       .gravitation = 0.3f,
                       .iterations = 37,
                       .edgeWeights = &weights,
                       .skip = &skip}},
      {"3D from a 3D random start", [](vlt::DataSet &s) { s.set("3D layout", true); }, true,
       with(defaultsArgs, [](EngineArguments &a) { a.is3D = true; })},
  };
  for (const RunCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so edits do not carry over to the next.
    vlt::DataSet set = defaults();
    if (c.edit) c.edit(set);
    vlt::LayoutProperty result(&graph);
    ASSERT_TRUE(runPlugin(c.withDataSet ? &set : nullptr, result));
    const Positions reference = engineFromRandom(c.expected);
    EXPECT_TRUE(sameBits(result.nodeValues(), reference));
    // Guards against an empty success, in which both sides merely return the common start.
    EXPECT_FALSE(sameBits(result.nodeValues(), randomStart(c.expected.is3D))) << "nodes moved";
  }
}

TEST_F(PluginRun, A3DRunLeavesThePlaneOfItsStart) {
  vlt::DataSet set = defaults();
  set.set("3D layout", true);
  vlt::LayoutProperty result(&graph);
  ASSERT_TRUE(runPlugin(&set, result));
  // Counts nodes with a nonzero z. Half of 21 is 10 in integer division, so at least 11 are
  // needed.
  unsigned offPlane = 0;
  for (vlt::node n : graph.nodes()) offPlane += result.getNodeValue(n).z() != 0.0f;
  EXPECT_GT(offPlane, graph.nodeCount() / 2);
}

TEST_F(PluginRun, AnInitialLayoutIsTheStartAndRandomLayoutIsNotApplied) {
  vlt::LayoutProperty initial(&graph);
  // A grid five nodes wide: node 13 goes to (30, 20, 7). The z of 7 makes it visible whether the
  // 2D run keeps the third coordinate.
  for (vlt::node n : graph.nodes())
    initial.setNodeValue(n, vlt::Coord(float(n.id % 5) * 10, float(n.id / 5) * 10, 7.0f));
  const Positions initialPositions = initial.nodeValues();
  const EngineArguments args{.octree = true, .gravitation = 0.05f, .iterations = 100};
  const Positions reference = engineFrom(initial, args);

  // Given as a separate property: copied into the result, itself untouched.
  vlt::DataSet set = defaults();
  set.set("initial layout", &initial);
  vlt::LayoutProperty result(&graph);
  // Filled with another value first, so a match with the reference shows that the initial layout
  // was really copied in.
  result.setAllNodeValue(vlt::Coord(-1, -1, -1));
  ASSERT_TRUE(runPlugin(&set, result));
  EXPECT_TRUE(sameBits(result.nodeValues(), reference));
  EXPECT_TRUE(sameBits(initial.nodeValues(), initialPositions));
  for (vlt::node n : graph.nodes()) EXPECT_EQ(result.getNodeValue(n).z(), 7.0f) << "2D keeps z";

  // Naming the result itself: the run starts from its current positions.
  vlt::LayoutProperty self(&graph);
  // The same property now serves as start and result, so the run must not clear or overwrite it
  // before reading the positions.
  self = initial;
  set.set("initial layout", &self);
  ASSERT_TRUE(runPlugin(&set, self));
  EXPECT_TRUE(sameBits(self.nodeValues(), reference));
}

TEST_F(PluginRun, RefusedInputsReportWhyAndNeverSetUpTheEngine) {
  // A second graph whose properties are valid in themselves but belong to the wrong graph.
  vlt::Graph stranger;
  stranger.addNodes(3);
  vlt::LayoutProperty foreignResult(&stranger), foreignStart(&stranger);
  vlt::DoubleProperty foreignWeights(&stranger);
  vlt::BooleanProperty foreignSkip(&stranger);
  foreignResult.setAllNodeValue(vlt::Coord(4, 5, 6));
  vlt::LayoutProperty ownResult(&graph), ownStart(&graph);
  ownResult.setAllNodeValue(vlt::Coord(1, 2, 3));

  struct Refusal {
    const char *name;
    vlt::LayoutProperty *result;
    std::function<void(vlt::DataSet &)> edit;
    const char *error;
  };
  // The first two cases share a foreign result but fail at different points: without an initial
  // layout "Random layout" refuses it, with one the plugin's own message appears.
  const Refusal cases[] = {
      {"Random layout into a result of another graph", &foreignResult, [](vlt::DataSet &) {},
       "The result property of \"Random layout\" does not belong to the graph"},
      {"initial layout into a result of another graph", &foreignResult,
       [&](vlt::DataSet &s) { s.set("initial layout", &foreignStart); },
       "the result layout does not belong to the graph being laid out"},
      {"edge weights of another graph", &ownResult,
       [&](vlt::DataSet &s) { s.set("edge weight", &foreignWeights); },
       "\"edge weight\" does not belong to the graph being laid out"},
      {"skip nodes of another graph", &ownResult,
       [&](vlt::DataSet &s) { s.set("skip nodes", &foreignSkip); },
       "\"skip nodes\" does not belong to the graph being laid out"},
  };
  for (const Refusal &c : cases) {
    SCOPED_TRACE(c.name);
    vlt::DataSet set = defaults();
    c.edit(set);
    // The engine adds a property for its weights to the graph when it is set up, so an unchanged
    // count shows that setup was not reached.
    const unsigned properties = graph.propertyCount();
    const Positions before = c.result->nodeValues();
    // The progress object is shared by all cases, so the previous message is cleared to keep it
    // from passing for a new one.
    progress.setErrorMessage("");
    EXPECT_FALSE(runPlugin(&set, *c.result));
    EXPECT_EQ(progress.getErrorMessage(), c.error);
    EXPECT_EQ(graph.propertyCount(), properties) << "no LinLog weights were made";
    // For the cases with the graph's own result, this also shows that the refusal comes before a
    // random start is written.
    EXPECT_TRUE(sameBits(c.result->nodeValues(), before));
    EXPECT_TRUE(progress.reports().empty());
  }
}

TEST_F(PluginRun, TheObjectHoldsOnlyTheEngineOfItsLatestRun) {
  vlt::DataSet set = defaults();
  set.set("max iterations", 3u);
  vlt::LayoutProperty result(&graph);
  vlt::AlgorithmContext context(&graph, &set, &progress, &result);
  const unsigned properties = graph.propertyCount();
  {
    // The scope ends the object's life before the last check, which expects the engine's property
    // to go with it.
    auto linlog = makeLinLog(&context);
    ASSERT_TRUE(linlog->run());
    EXPECT_EQ(graph.propertyCount(), properties + 1) << "the engine and its LinLog weights";
    ASSERT_TRUE(linlog->run());
    // Growing by 2 here would mean that the engine of the first run was still held.
    EXPECT_EQ(graph.propertyCount(), properties + 1) << "the first engine is released";
  }
  EXPECT_EQ(graph.propertyCount(), properties);
}

TEST_F(PluginRun, ACancelMakesTheRunFalse) {
  progress.request(vlt::VLT_CANCEL);
  vlt::LayoutProperty result(&graph);
  EXPECT_FALSE(runPlugin(nullptr, result));
  // Unlike a refused input, a cancelled run gets as far as the engine and reports progress before
  // it returns false.
  EXPECT_FALSE(progress.reports().empty());
}

TEST_F(PluginRun, AContextWithoutGraphOrResultTouchesNothing) {
  vlt::LayoutProperty result(&graph);
  result.setAllNodeValue(vlt::Coord(1, 2, 3));
  const Positions before = result.nodeValues();
  vlt::AlgorithmContext noGraph(nullptr, nullptr, &progress, &result);
  vlt::AlgorithmContext noResult(&graph, nullptr, &progress, nullptr);
  vlt::DoubleProperty notALayout(&graph);
  // A result of another property type is treated like a missing one and gives the same diagnostic.
  vlt::AlgorithmContext wrongKind(&graph, nullptr, &progress, &notALayout);
  const struct {
    vlt::AlgorithmContext *context;
    const char *diagnostic;
  } cases[] = {{&noGraph, "graph is Null\n"},
               {&noResult, "layout result is null\n"},
               {&wrongKind, "layout result is null\n"}};
  for (const auto &c : cases) {
    auto linlog = makeLinLog(c.context);
    // An incomplete context does not stop the object from being made; the failure shows up in
    // `run`.
    ASSERT_NE(linlog, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(linlog->run());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.diagnostic);
  }
  // `result` is attached to the context without a graph, so this covers the case where a layout
  // could have been written.
  EXPECT_TRUE(sameBits(result.nodeValues(), before));
  EXPECT_TRUE(progress.reports().empty());
  EXPECT_TRUE(progress.getErrorMessage().empty());
}

} // namespace
