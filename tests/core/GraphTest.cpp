// Host graph and property conventions that the layout engine relies on.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <vector>
#include <velto/DoubleProperty.h>
#include <velto/ForEach.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

namespace {

template <typename T> std::vector<T> drain(vlt::Iterator<T> *it) {
  std::vector<T> out;
  for (T x : vlt::iterate(it)) out.push_back(x);
  return out;
}

// 0 -> 1, 1 -> 2, 2 -> 2 (self-loop), 0 -> 2; node 3 isolated.
struct SmallGraph : ::testing::Test {
  SmallGraph() {
    graph.addNodes(4);
    graph.addEdge(vlt::node(0), vlt::node(1));
    graph.addEdge(vlt::node(1), vlt::node(2));
    graph.addEdge(vlt::node(2), vlt::node(2));
    graph.addEdge(vlt::node(0), vlt::node(2));
  }
  vlt::Graph graph;
};

TEST_F(SmallGraph, IdsFollowCreationOrderAndIteratorsVisitInIdOrder) {
  EXPECT_EQ(graph.addNode(), vlt::node(4));
  EXPECT_EQ(graph.nodeCount(), 5u);
  EXPECT_EQ(graph.edgeCount(), 4u);
  EXPECT_EQ(drain(graph.allNodes()), graph.nodes());
  EXPECT_EQ(drain(graph.allNodes()),
            (std::vector<vlt::node>{vlt::node(0), vlt::node(1), vlt::node(2), vlt::node(3),
                                    vlt::node(4)}));
  EXPECT_EQ(drain(graph.allEdges()),
            (std::vector<vlt::edge>{vlt::edge(0), vlt::edge(1), vlt::edge(2), vlt::edge(3)}));
  EXPECT_FALSE(vlt::node().isValid());
  EXPECT_EQ(vlt::node().id, 0xFFFFFFFFu);
}

TEST_F(SmallGraph, IncidenceListsEachEdgeOnceInInsertionOrder) {
  const std::vector<vlt::edge> ofTwo = {vlt::edge(1), vlt::edge(2), vlt::edge(3)};
  EXPECT_EQ(drain(graph.incidentEdges(vlt::node(2))), ofTwo);
  const std::span<const vlt::edge> listed = graph.incidence(vlt::node(2));
  EXPECT_EQ(std::vector<vlt::edge>(listed.begin(), listed.end()), ofTwo);
  EXPECT_EQ(graph.degree(vlt::node(2)), 3u);
  EXPECT_TRUE(drain(graph.incidentEdges(vlt::node(3))).empty());
  EXPECT_EQ(graph.edgeEnds(vlt::edge(3)), std::make_pair(vlt::node(0), vlt::node(2)));
}

TEST_F(SmallGraph, OppositeNodeIsTheOtherEndOrItselfOnASelfLoop) {
  EXPECT_EQ(graph.oppositeNode(vlt::edge(0), vlt::node(0)), vlt::node(1));
  EXPECT_EQ(graph.oppositeNode(vlt::edge(0), vlt::node(1)), vlt::node(0));
  EXPECT_EQ(graph.oppositeNode(vlt::edge(2), vlt::node(2)), vlt::node(2));
}

TEST_F(SmallGraph, PropertiesGrowWithTheGraphAndDetachWhenDestroyed) {
  const unsigned before = graph.propertyCount();
  {
    vlt::DoubleProperty weights(&graph, "w");
    EXPECT_EQ(graph.propertyCount(), before + 1);
    weights.setAllNodeValue(2.5);
    weights.setAllEdgeValue(-1.0);
    const vlt::node added = graph.addNode();
    const vlt::edge joined = graph.addEdge(added, vlt::node(0));
    EXPECT_EQ(weights.getNodeValue(added), 2.5);
    EXPECT_EQ(weights.getEdgeValue(joined), -1.0);
    weights.setNodeValue(added, 7.0);
    EXPECT_EQ(weights.getNodeValue(added), 7.0);
    EXPECT_EQ(weights.getNodeValue(vlt::node(0)), 2.5);
  }
  EXPECT_EQ(graph.propertyCount(), before);
}

TEST_F(SmallGraph, LayoutAssignmentCopiesAllPositionsAndSelfAssignmentKeepsThem) {
  vlt::LayoutProperty from(&graph), to(&graph);
  for (vlt::node n : graph.nodes()) from.setNodeValue(n, vlt::Coord(float(n.id), 1.0f, -2.0f));
  to = from;
  for (vlt::node n : graph.nodes()) EXPECT_EQ(to.getNodeValue(n), from.getNodeValue(n));
  auto &alias = to;
  to = alias;
  EXPECT_EQ(to.getNodeValue(vlt::node(3)), vlt::Coord(3.0f, 1.0f, -2.0f));
}

TEST_F(SmallGraph, LayoutCopiedFromASmallerGraphKeepsItsOwnSize) {
  vlt::Graph small;
  small.addNodes(2);
  vlt::LayoutProperty from(&small), to(&graph);
  from.setAllNodeValue(vlt::Coord(9, 9, 9));
  from.setNodeValue(vlt::node(1), vlt::Coord(1, 2, 3));
  to.setAllNodeValue(vlt::Coord(5, 5, 5));
  to = from;
  ASSERT_EQ(to.nodeValues().size(), graph.nodeCount());
  EXPECT_EQ(to.getNodeValue(vlt::node(1)), vlt::Coord(1, 2, 3));
  EXPECT_EQ(to.getNodeValue(vlt::node(3)), vlt::Coord(9, 9, 9));
  graph.addNode();
  EXPECT_EQ(to.getNodeValue(vlt::node(4)), vlt::Coord(9, 9, 9));
}

} // namespace

// Adding edges in bulk gives the incidence lists that adding them one by one
// gives, in edge order, whether the lists are filled on one thread (few
// edges) or on several (millions, with lists already there, self-loops,
// nodes left without edges and single edges added afterwards).
TEST(Graph, AddEdgesGivesTheListsOfAddEdge) {
  constexpr unsigned nodes = 300000;
  for (const unsigned edges : {1000u, 3000000u}) {
    vlt::Graph one, bulk;
    one.addNodes(nodes);
    bulk.addNodes(nodes);
    std::vector<std::pair<vlt::node, vlt::node>> ends;
    std::uint64_t state = 12345;
    for (unsigned e = 0; e < edges; ++e) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      // Every node up to a tenth of the last, some self-loops; the last nodes stay alone.
      const unsigned source = unsigned(state >> 33) % (nodes - nodes / 10);
      const unsigned target = e % 97 == 0 ? source : unsigned(state >> 13) % (nodes - nodes / 10);
      ends.emplace_back(vlt::node(source), vlt::node(target));
    }
    // The first edges one by one in both graphs, the rest one by one or in bulk.
    const std::size_t before = edges / 3;
    for (std::size_t e = 0; e < ends.size(); ++e) one.addEdge(ends[e].first, ends[e].second);
    for (std::size_t e = 0; e < before; ++e) bulk.addEdge(ends[e].first, ends[e].second);
    bulk.addEdges({ends.begin() + static_cast<std::ptrdiff_t>(before), ends.end()});
    // Lists built in bulk have no room to spare: edges added one by one after them move them.
    for (unsigned e = 0; e < 1000; ++e) {
      const vlt::node source(e % 7), target(e * 7919 % nodes);
      one.addEdge(source, target);
      bulk.addEdge(source, target);
    }
    ASSERT_EQ(bulk.edgeCount(), one.edgeCount());
    EXPECT_EQ(bulk.allEdgeEnds(), one.allEdgeEnds());
    for (vlt::node n : one.nodes())
      ASSERT_TRUE(std::ranges::equal(bulk.incidence(n), one.incidence(n)))
          << edges << " edges, node " << n.id;
  }
}
