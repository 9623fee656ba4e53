// Files that NetworkX and igraph write (Debian's python3-networkx and
// python3-igraph): GML, GEXF with viz positions, Pajek, GraphML, node-link
// and d3 JSON of the karate club all read to its 34 nodes and 78 edges.
// Skipped where a module is missing.
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "ReadTestSupport.h"
#include "ScratchFolder.h"

namespace {

struct OtherToolFile {
  const char *file;
  const char *nodeColumn; ///< a column the tool wrote for every node
  const char *firstValue; ///< its value on the first node
};

const OtherToolFile otherToolFiles[] = {
    {"networkx.gml", "club", "Mr. Hi"},     {"networkx.net", "label", "0"},
    {"networkx.graphml", "club", "Mr. Hi"}, {"networkx.json", "club", "Mr. Hi"},
    {"d3.json", "club", "Mr. Hi"},          {"networkx.gexf", "club", "Mr. Hi"},
    {"igraph.gml", "name", "v0"},           {"igraph.net", nullptr, nullptr},
};

TEST(OtherTools, KarateAsNetworkxAndIgraphWriteIt) {
  const std::string python = VELTO_PYTHON3;
  if (python.find("NOTFOUND") != std::string::npos) GTEST_SKIP() << "no python3";
  const ScratchFolder folder;
  const ProgramResult writers =
      runProgram({python, VELTO_TEST_DATA_DIR "/other_tools_write.py", folder.path().string()});
  if (writers.status == 77) GTEST_SKIP() << "python3-networkx or python3-igraph missing";
  ASSERT_EQ(writers.status, 0) << "the Python writers failed:\n" << writers.err;
  for (const OtherToolFile &expected : otherToolFiles) {
    SCOPED_TRACE(expected.file);
    GraphDocument document;
    ReadError error;
    ASSERT_TRUE(readGraphFile(folder.file(expected.file), std::nullopt, document, error))
        << error.toString();
    EXPECT_EQ(document.graph.nodeCount(), 34u);
    EXPECT_EQ(document.graph.edgeCount(), 78u);
    EXPECT_FALSE(document.directed);
    if (!expected.nodeColumn) continue;
    const AttributeColumn *column = document.findNodeColumn(expected.nodeColumn);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->text(0), expected.firstValue);
  }
  // GEXF positions are start positions.
  GraphDocument gexf;
  ReadError error;
  ASSERT_TRUE(readGraphFile(folder.file("networkx.gexf"), std::nullopt, gexf, error));
  const AttributeColumn *y = gexf.findNodeColumn("y");
  ASSERT_NE(y, nullptr);
  for (std::size_t n = 0; n < 34; ++n) EXPECT_EQ(y->number(n), -2.5 * static_cast<double>(n)) << n;
}

} // namespace
