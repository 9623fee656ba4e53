// The real networks of examples/ read with their known sizes.
#include <gtest/gtest.h>

#include <string>

#include "GraphReader.h"

namespace {

// One network file and the sizes it must read to; the file name also gives the test its name.
struct RealGraph {
  const char *file;
  unsigned nodes;
  unsigned edges;
};

const RealGraph realGraphs[] = {
    {"karate.graphml", 34, 78},
    {"lesmis.graphml", 77, 254},
    {"football.graphml", 115, 613},
};

class RealNetworkTest : public testing::TestWithParam<RealGraph> {};

TEST_P(RealNetworkTest, HasItsNodesEdgesAndDescription) {
  const RealGraph &expected = GetParam();
  GraphDocument document;
  ReadError error;
  // ASSERT, because the checks below mean nothing for a document that failed to read.
  ASSERT_TRUE(readGraphFile(std::string(VELTO_EXAMPLES_DIR) + "/" + expected.file, std::nullopt,
                            document, error))
      << error.toString();
  EXPECT_EQ(document.graph.nodeCount(), expected.nodes);
  EXPECT_EQ(document.graph.edgeCount(), expected.edges);
  EXPECT_FALSE(document.directed);
  // Ids are n0, n1, ... in file order.
  for (unsigned n = 0; n < document.graph.nodeCount(); ++n) {
    const std::string &id = document.nodeIds[n];
    // Everything after the 'n' must equal the index, so node 12 has to be "n12" and "n012" would
    // fail. The empty check comes first because compare throws when its start lies beyond the end
    // of the string.
    ASSERT_TRUE(!id.empty() && id[0] == 'n' &&
                id.compare(1, std::string::npos, std::to_string(n)) == 0)
        << n << ": " << id;
  }
  // front() below needs at least one attribute.
  ASSERT_FALSE(document.graphAttributes.empty());
  EXPECT_EQ(document.graphAttributes.front().first, "description");
}

INSTANTIATE_TEST_SUITE_P(Networks, RealNetworkTest, testing::ValuesIn(realGraphs),
                         [](const testing::TestParamInfo<RealGraph> &info) {
                           // GoogleTest does not accept a dot in a test name, so "karate.graphml"
                           // becomes "karate_graphml". Names must also stay distinct after this
                           // replacement.
                           std::string name = info.param.file;
                           for (char &c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(RealNetworkTest, FootballConferencesAreNumbers) {
  GraphDocument document;
  ReadError error;
  ASSERT_TRUE(readGraphFile(std::string(VELTO_EXAMPLES_DIR) + "/football.graphml", std::nullopt,
                            document, error))
      << error.toString();
  const AttributeColumn *value = document.findNodeColumn("value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->kind(), AttributeColumn::Kind::Number);
  for (unsigned n = 0; n < document.graph.nodeCount(); ++n) {
    // The value is dereferenced next, so a node without one has to stop the test here.
    ASSERT_TRUE(value->has(n));
    const double conference = *value->number(n);
    // Twelve conferences, numbered 0 to 11; EXPECT lets the loop report every node outside that
    // range.
    EXPECT_TRUE(conference >= 0 && conference <= 11) << n;
  }
  ASSERT_NE(document.findNodeColumn("label"), nullptr);
  EXPECT_EQ(document.findNodeColumn("label")->text(0), "BrighamYoung");
}

} // namespace
