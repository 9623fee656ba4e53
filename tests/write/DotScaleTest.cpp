// DOT output as Graphviz draws it: positions scaled to points so that the
// median edge is an inch long (or by --dot-scale), dots sized as in the
// pictures, read back with Graphviz's own reader and drawn by neato -n2.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <graphviz/cgraph.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "DotWriter.h"
#include "NodeColouring.h"
#include "ProgramRun.h"
#include "WriteTestSupport.h"

namespace {
using namespace writetest;

// Owns the graph through agclose. The names and numbers in pos are copies and do not depend on it.
struct GraphvizGraph {
  struct Close {
    void operator()(Agraph_t *g) const { agclose(g); }
  };
  std::unique_ptr<Agraph_t, Close> graph;
  std::map<std::string, std::pair<double, double>> pos; ///< node name -> pos in points
};

/// The file read by cgraph, Graphviz's own reader, with each node's pos.
GraphvizGraph readWithGraphviz(const std::string &dot) {
  GraphvizGraph result;
  // agmemread returns null for text it cannot parse. The result then has no graph, which is why
  // callers check it before going on.
  result.graph.reset(agmemread(dot.c_str()));
  EXPECT_NE(result.graph, nullptr) << "Graphviz reads the file";
  if (!result.graph) return result;
  for (Agnode_t *n = agfstnode(result.graph.get()); n; n = agnxtnode(result.graph.get(), n)) {
    // NAN stands in until the numbers are read, so a pos that does not parse cannot pass a later
    // comparison.
    double x = NAN, y = NAN;
    EXPECT_EQ(std::sscanf(agget(n, const_cast<char *>("pos")), "%lf,%lf", &x, &y), 2);
    result.pos[agnameof(n)] = {x, y};
  }
  return result;
}

// Walks the outgoing edges of each node, which meets every edge once. The graph needs at least one
// edge of non-zero length, or there is no median to return.
double medianEdgePoints(const GraphvizGraph &g) {
  std::vector<double> lengths;
  for (Agnode_t *n = agfstnode(g.graph.get()); n; n = agnxtnode(g.graph.get(), n))
    for (Agedge_t *e = agfstout(g.graph.get(), n); e; e = agnxtout(g.graph.get(), e)) {
      const auto &a = g.pos.at(agnameof(agtail(e))), &b = g.pos.at(agnameof(aghead(e)));
      const double length = std::hypot(a.first - b.first, a.second - b.second);
      // Loops and edges between nodes at the same place have no length and are left out.
      if (length > 0) lengths.push_back(length);
    }
  std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
  // For an even count this is the upper of the two middle values: lengths 1, 2, 3 and 4 give 3.
  return lengths[lengths.size() / 2];
}

// Writes the same random layout at two sizes, a factor of 100000 apart, and expects the same
// median edge in points from both. The size of the dots is held to that edge length as well.
TEST(DotScale, MedianEdgeIsAnInchAndNodesAreDotsSizedAsInThePictures) {
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  ScratchFolder folder;
  // Layouts of any size: LinLog's are a few hundred units wide, a random one
  // here a thousand, a tiny one a hundredth.
  for (const float shrink : {1.0f, 1e-5f}) {
    SCOPED_TRACE(shrink);
    auto layout = randomLayout(*document, 8);
    for (vlt::node n : document->graph.nodes()) {
      // A copy, since the next statement overwrites the node's value.
      const vlt::Coord p = layout->getNodeValue(n);
      layout->setNodeValue(n, {p.x() * shrink, p.y() * shrink, 0});
    }
    const GraphvizGraph g = readWithGraphviz(
        writeAndRead(folder.path("f.dot"), OutputFormat::DOT, *document, *layout, false));
    ASSERT_TRUE(g.graph);
    EXPECT_NEAR(medianEdgePoints(g), DotWriter::MEDIAN_EDGE_POINTS, 1e-3);
    Agnode_t *first = agfstnode(g.graph.get());
    EXPECT_STREQ(agget(first, const_cast<char *>("shape")), "point");
    // Graphviz gives width in inches, 72 points each: a width of 0.1 is a dot of 7.2 points.
    const double width = std::atof(agget(first, const_cast<char *>("width")));
    EXPECT_GT(width * 72, 1.5) << "a dot that shows";
    EXPECT_LT(width * 72, 0.5 * DotWriter::MEDIAN_EDGE_POINTS) << "far from an edge's length";
    // Edges are drawn first so that the dots lie on top of them.
    EXPECT_STREQ(agget(g.graph.get(), const_cast<char *>("outputorder")), "edgesfirst");
  }
}

TEST(DotScale, AGivenScaleMultipliesEveryCoordinate) {
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  ScratchFolder folder;
  auto layout = randomLayout(*document, 9);
  DrawOptions options;
  // A given factor takes the place of the median rule: x = 100 must come out as 250 points.
  options.dotScale = 2.5;
  const GraphvizGraph g = readWithGraphviz(
      writeAndRead(folder.path("s.dot"), OutputFormat::DOT, *document, *layout, false, options));
  ASSERT_TRUE(g.graph);
  for (vlt::node n : document->graph.nodes()) {
    const vlt::Coord &p = layout->getNodeValue(n);
    const auto &[x, y] = g.pos.at(document->nodeIds[n.id]);
    // Compared as floats, with the few units in the last place that EXPECT_FLOAT_EQ allows,
    // because the position has been through decimal text.
    EXPECT_FLOAT_EQ(float(x), p.x() * 2.5f);
    EXPECT_FLOAT_EQ(float(y), p.y() * 2.5f);
  }
}

// Checks the colours in two ways: against NodeColouring built from the same column, and against
// each other, as nodes with the same value must share a colour.
TEST(DotScale, ColourByGivesEachNodeItsPictureColour) {
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  ScratchFolder folder;
  auto layout = randomLayout(*document, 11);
  DrawOptions options;
  options.colorBy = "value";
  const GraphvizGraph g = readWithGraphviz(
      writeAndRead(folder.path("c.dot"), OutputFormat::DOT, *document, *layout, false, options));
  ASSERT_TRUE(g.graph);
  const NodeColouring colouring(document->graph.nodeCount(), *document->findNodeColumn("value"));
  std::map<std::string, std::string> conferenceColour;
  for (vlt::node n : document->graph.nodes()) {
    // The final 0 means look up only; a missing node gives null instead of being created.
    Agnode_t *node = agnode(g.graph.get(), const_cast<char *>(document->nodeIds[n.id].c_str()), 0);
    ASSERT_NE(node, nullptr);
    const std::string colour = agget(node, const_cast<char *>("color"));
    EXPECT_EQ(colour, hexText(colouring.colourOf(n.id)));
    EXPECT_EQ(agget(node, const_cast<char *>("fillcolor")), colour);
    const std::string conference = document->findNodeColumn("value")->text(n.id);
    // emplace keeps the colour first stored for a conference and returns that entry, so every
    // later node is compared with the first.
    EXPECT_EQ(conferenceColour.emplace(conference, colour).first->second, colour)
        << "one colour per conference";
  }
  // Counts the different values found in the column.
  EXPECT_EQ(conferenceColour.size(), 12u);
}

// neato -n2 keeps the positions: the drawing's bounding box is the layout's
// extent in points plus the dots, not the blob of a layout taken as points.
TEST(DotScale, NeatoDrawsAtTheScaledPositions) {
  // A program that cannot be started gives status 127, so a machine without neato skips the test.
  if (runProgram({"neato", "-V"}).status != 0) GTEST_SKIP() << "Graphviz neato not found";
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  ScratchFolder folder;
  auto layout = randomLayout(*document, 10);
  const GraphvizGraph written = readWithGraphviz(
      writeAndRead(folder.path("n.dot"), OutputFormat::DOT, *document, *layout, false));
  ASSERT_TRUE(written.graph);
  // Starting from opposite infinities lets the first node set both bounds.
  double minX = INFINITY, maxX = -INFINITY;
  for (const auto &[name, p] : written.pos) {
    minX = std::min(minX, p.first);
    maxX = std::max(maxX, p.first);
  }
  // -n2 takes the positions as given, in points, and -Tdot writes the drawn graph as DOT again, so
  // the same reader can be used on both files.
  const ProgramResult neato =
      runProgram({"neato", "-n2", "-Tdot", "-o", folder.file("drawn.dot"), folder.file("n.dot")});
  ASSERT_EQ(neato.status, 0) << neato.err;
  const GraphvizGraph drawn = readWithGraphviz(fileText(folder.path("drawn.dot")));
  ASSERT_TRUE(drawn.graph);
  double left = 0, bottom = 0, right = 0, top = 0;
  // bb holds the left, bottom, right and top of the drawing in points.
  ASSERT_EQ(std::sscanf(agget(drawn.graph.get(), const_cast<char *>("bb")), "%lf,%lf,%lf,%lf",
                        &left, &bottom, &right, &top),
            4);
  // The box encloses the dots as well as their centres, so its width may differ from the layout's
  // by up to 40 points.
  EXPECT_NEAR(right - left, maxX - minX, 40) << "the drawing spans the scaled layout";
  // A box of the right width could still hold moved nodes, so each one is also checked to within a
  // point.
  for (const auto &[name, p] : written.pos) {
    EXPECT_NEAR(drawn.pos.at(name).first, p.first, 1) << name;
    EXPECT_NEAR(drawn.pos.at(name).second, p.second, 1) << name;
  }
}

} // namespace
