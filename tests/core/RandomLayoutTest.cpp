// The host's "Random layout" and running algorithms by name.
#include <gtest/gtest.h>
#include <velto/DataSet.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginLister.h>
#include <velto/RandomSequence.h>

namespace {

// Runs the "Random layout" algorithm by name on a graph of 200 unconnected nodes and checks its
// box, its dependence on the seed and its failures. Tests go through apply(), which passes the
// fixture's error string along so that they can check the message afterwards. The random sequence
// is shared by all runs, so tests that compare layouts must set the seed first.
struct RandomLayoutTest : ::testing::Test {
  RandomLayoutTest() { graph.addNodes(200); }
  bool apply(vlt::LayoutProperty &into, vlt::DataSet *parameters = nullptr) {
    return graph.applyPropertyAlgorithm("Random layout", &into, error, nullptr, parameters);
  }
  vlt::Graph graph;
  std::string error;
};

TEST_F(RandomLayoutTest, IsRegisteredByTheCore) {
  ASSERT_TRUE(vlt::PluginLister::pluginExists("Random layout"));
  EXPECT_EQ(vlt::PluginLister::pluginInformation("Random layout")->category(), "Layout");
}

TEST_F(RandomLayoutTest, PlacesInTheBoxFlatUnlessAskedFor3D) {
  vlt::LayoutProperty flat(&graph), deep(&graph);
  ASSERT_TRUE(apply(flat)) << error;
  vlt::DataSet threeD;
  threeD.set("3D layout", true);
  ASSERT_TRUE(apply(deep, &threeD)) << error;
  // A single depth may happen to be 0, so the test asks only that some node has a non-zero one.
  bool someDepth = false;
  for (vlt::node n : graph.nodes()) {
    for (unsigned d = 0; d < 3; ++d) {
      EXPECT_GE(deep.getNodeValue(n)[d], 0.0f);
      EXPECT_LT(deep.getNodeValue(n)[d], 1024.0f);
    }
    EXPECT_GE(flat.getNodeValue(n).x(), 0.0f);
    EXPECT_LT(flat.getNodeValue(n).y(), 1024.0f);
    EXPECT_EQ(flat.getNodeValue(n).z(), 0.0f);
    someDepth |= deep.getNodeValue(n).z() != 0.0f;
  }
  EXPECT_TRUE(someDepth);
  EXPECT_TRUE(error.empty());
}

TEST_F(RandomLayoutTest, TheSameSeedGivesTheSameLayout) {
  vlt::LayoutProperty first(&graph), second(&graph), other(&graph);
  vlt::setSeedOfRandomSequence(42);
  EXPECT_EQ(vlt::getSeedOfRandomSequence(), 42u);
  ASSERT_TRUE(apply(first));
  vlt::setSeedOfRandomSequence(42);
  ASSERT_TRUE(apply(second));
  // Without a new seed this run carries on the sequence where the second one ended, so its layout
  // must differ.
  ASSERT_TRUE(apply(other));
  EXPECT_EQ(first.nodeValues(), second.nodeValues());
  EXPECT_NE(first.nodeValues(), other.nodeValues());
}

TEST_F(RandomLayoutTest, FailuresSayWhyAndLeaveTheResultAlone) {
  vlt::Graph stranger;
  stranger.addNodes(3);
  vlt::LayoutProperty foreign(&stranger), own(&graph);
  // Known positions make an unwanted write to the foreign property visible after the refusal.
  foreign.setAllNodeValue(vlt::Coord(1, 2, 3));
  EXPECT_FALSE(apply(foreign));
  EXPECT_EQ(error, "The result property of \"Random layout\" does not belong to the graph");
  EXPECT_EQ(foreign.getNodeValue(vlt::node(2)), vlt::Coord(1, 2, 3));

  // Called on the graph directly because apply() fixes the algorithm's name and takes a reference,
  // so it can pass neither another name nor a null result.
  EXPECT_FALSE(graph.applyPropertyAlgorithm("No such layout", &own, error));
  EXPECT_EQ(error, "No algorithm named \"No such layout\" is registered");
  EXPECT_FALSE(graph.applyPropertyAlgorithm("Random layout", nullptr, error));
}

} // namespace
