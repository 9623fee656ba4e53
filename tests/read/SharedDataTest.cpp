// The real networks of the shared data folder read with their known sizes.
#include <gtest/gtest.h>

#include <string>

#include "GraphReader.h"

namespace {

// The counts are exact, so a node or edge that the reader drops or doubles shows up at once.
struct SharedGraph {
  const char *file;
  unsigned nodes;
  unsigned edges;
};

const SharedGraph sharedGraphs[] = {
    {"karate.graphml", 34, 78},
    {"football.graphml", 115, 613},
    {"as-22july06.graphml", 22963, 48436},
};

class SharedDataTest : public testing::TestWithParam<SharedGraph> {};

// Runs once per entry of sharedGraphs: it reads the file, checks the sizes, then that ids kept
// their order, then the graph's first attribute.
TEST_P(SharedDataTest, HasItsNodesEdgesAndDescription) {
  const SharedGraph &expected = GetParam();
  GraphDocument document;
  ReadError error;
  ASSERT_TRUE(readGraphFile(std::string(VELTO_SHARED_DATA_DIR) + "/" + expected.file, std::nullopt,
                            document, error))
      << error.toString();
  EXPECT_EQ(document.graph.nodeCount(), expected.nodes);
  EXPECT_EQ(document.graph.edgeCount(), expected.edges);
  EXPECT_FALSE(document.directed);
  // Ids are n0, n1, ... in file order.
  for (unsigned n = 0; n < document.graph.nodeCount(); ++n) {
    const std::string &id = document.nodeIds[n];
    // ASSERT ends the test at the first wrong id; with EXPECT, one shifted id in the largest
    // network could print thousands of failures. The index must match in full: node 10 is "n10",
    // not "n1" or "n010".
    ASSERT_TRUE(!id.empty() && id[0] == 'n' && id.compare(1, std::string::npos, std::to_string(n)) == 0)
        << n << ": " << id;
  }
  // Guards the front() call that follows.
  ASSERT_FALSE(document.graphAttributes.empty());
  EXPECT_EQ(document.graphAttributes.front().first, "description");
}

INSTANTIATE_TEST_SUITE_P(Networks, SharedDataTest, testing::ValuesIn(sharedGraphs),
                         [](const testing::TestParamInfo<SharedGraph> &info) {
                           // Turns the file name into a valid test name: "as-22july06.graphml"
                           // becomes "as_22july06_graphml". The cast matters because std::isalnum
                           // is undefined for negative char values.
                           std::string name = info.param.file;
                           for (char &c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(SharedDataTest, FootballConferencesAreNumbers) {
  GraphDocument document;
  ReadError error;
  ASSERT_TRUE(readGraphFile(std::string(VELTO_SHARED_DATA_DIR) + "/football.graphml", std::nullopt,
                            document, error))
      << error.toString();
  const AttributeColumn *value = document.findNodeColumn("value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->kind(), AttributeColumn::Kind::Number);
  for (unsigned n = 0; n < document.graph.nodeCount(); ++n) {
    // Every node must have a value before the next line dereferences it.
    ASSERT_TRUE(value->has(n));
    const double conference = *value->number(n);
    EXPECT_TRUE(conference >= 0 && conference <= 11) << n;
  }
  // Checked first because the next line uses the pointer; the label of node 0 then ties the column
  // to the node order.
  ASSERT_NE(document.findNodeColumn("label"), nullptr);
  EXPECT_EQ(document.findNodeColumn("label")->text(0), "BrighamYoung");
}

} // namespace
