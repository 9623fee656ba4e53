// graph-tool's binary format, written by graph-tool itself (Debian's
// python3-graph-tool): each file reads to the graph that graph-tool's GraphML
// of it reads to: nodes, edges in order, direction, and every property with
// its values. Skipped where graph-tool is missing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "GraphToolReader.h"
#include "ReadTestSupport.h"

namespace {

/// A column as text: its name, its declared type and every element's value.
std::string columnText(const AttributeColumn &column, std::size_t elements) {
  std::string text = column.name() + " " + std::to_string(int(column.valueType())) + ":";
  for (std::size_t i = 0; i < elements; ++i) text += (column.has(i) ? column.text(i) : "-") + "|";
  return text;
}

std::vector<std::string> columnTexts(const std::vector<std::unique_ptr<AttributeColumn>> &columns,
                                     std::size_t elements) {
  std::vector<std::string> texts;
  for (const auto &column : columns) texts.push_back(columnText(*column, elements));
  std::sort(texts.begin(), texts.end());
  return texts;
}

/// graph-tool runs once for the suite: its start takes a second.
class GraphToolFileTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    const std::string python = VELTO_PYTHON3;
    if (python.find("NOTFOUND") != std::string::npos) {
      skipReason() = "no python3";
      return;
    }
    char pattern[] = "/tmp/velto-graph-tool-XXXXXX";
    if (!mkdtemp(pattern)) {
      skipReason() = "no scratch folder";
      return;
    }
    folder() = pattern;
    const std::string command = python + " " VELTO_TEST_DATA_DIR "/graph_tool_write.py " +
                                folder().string() + " 2>" + (folder() / "errors").string();
    const int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
      skipReason() = "python3-graph-tool missing";
    else if (status != 0)
      failure() = "graph-tool failed; see " + (folder() / "errors").string();
  }
  static void TearDownTestSuite() {
    if (!folder().empty()) std::filesystem::remove_all(folder());
  }
  void SetUp() override {
    if (!skipReason().empty()) GTEST_SKIP() << skipReason();
    ASSERT_EQ(failure(), "");
  }

  static std::filesystem::path &folder() {
    static std::filesystem::path path;
    return path;
  }
  static std::string &skipReason() {
    static std::string reason;
    return reason;
  }
  static std::string &failure() {
    static std::string text;
    return text;
  }

  std::unique_ptr<GraphDocument> read(const std::string &name) {
    auto document = std::make_unique<GraphDocument>();
    ReadError error;
    EXPECT_TRUE(readGraphFile((folder() / name).string(), std::nullopt, *document, error))
        << error.toString();
    return document;
  }
};

TEST_F(GraphToolFileTest, ReadsAsItsGraphML) {
  for (const std::string name : {"types", "ring255", "ring256", "ring300"}) {
    SCOPED_TRACE(name);
    const std::unique_ptr<GraphDocument> gtFile = read(name + ".gt"),
                                         graphmlFile = read(name + ".graphml");
    const GraphDocument &gt = *gtFile, &graphml = *graphmlFile;
    ASSERT_EQ(gt.graph.nodeCount(), graphml.graph.nodeCount());
    for (std::size_t n = 0; n < gt.nodeIds.size(); ++n) {
      EXPECT_EQ(gt.nodeIds[n], std::to_string(n));
      EXPECT_EQ(graphml.nodeIds[n], "n" + std::to_string(n)); // graph-tool's GraphML names them so
    }
    ASSERT_EQ(gt.graph.edgeCount(), graphml.graph.edgeCount());
    for (unsigned e = 0; e < gt.graph.edgeCount(); ++e)
      EXPECT_EQ(gt.graph.edgeEnds(vlt::edge(e)), graphml.graph.edgeEnds(vlt::edge(e)))
          << "edge " << e;
    EXPECT_EQ(gt.directed, graphml.directed);
    EXPECT_EQ(columnTexts(gt.nodeColumns(), gt.graph.nodeCount()),
              columnTexts(graphml.nodeColumns(), graphml.graph.nodeCount()));
    EXPECT_EQ(columnTexts(gt.edgeColumns(), gt.graph.edgeCount()),
              columnTexts(graphml.edgeColumns(), graphml.graph.edgeCount()));
    EXPECT_EQ(gt.graphAttributes, graphml.graphAttributes);
  }
  // Compressed, and told by its first bytes when its name does not say.
  EXPECT_EQ(read("ring300.gt.gz")->graph.edgeCount(), 301u);
  std::filesystem::copy_file(folder() / "ring300.gt", folder() / "ring300.data");
  EXPECT_EQ(read("ring300.data")->graph.edgeCount(), 301u);
}

// A file cut anywhere fails with the place it ends, never with a graph.
TEST_F(GraphToolFileTest, TruncatedFilesFail) {
  std::ifstream in(folder() / "types.gt", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t size = 0; size < whole.size(); size += 7) {
    const ReadOutcome outcome = readText(whole.substr(0, size), InputFormat::GraphTool);
    ASSERT_FALSE(outcome.ok) << size;
    EXPECT_NE(outcome.error.message.find("unexpected end of file"), std::string::npos)
        << size << ": " << outcome.error.toString();
  }
}

} // namespace
