// graph-tool's `pos` vector property, in GraphML files that graph-tool 2.45
// wrote (valid/graph-tool-pos*.graphml: two triangles joined by an edge, node
// i at (0.5 i, 3 - 1.25 i) and, in 3D, z = 2 - i): read for --init, and
// written back holding the new positions, as graph-tool reads it.
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GraphReader.h"
#include "LayoutProgram.h"
#include "PositionTable.h"
#include "ScratchFolder.h"

namespace {

// Runs the built program on a planar and a 3D file and checks the vectors in both directions. The
// first parameterised test starts from the stored positions and compares the printed table with
// values computed from the node index. The second lets the layout move the nodes, then reads the
// written GraphML twice, in this process and through a Python script. The last test edits one
// vector of the planar file and expects an error instead of a layout.
struct PosFile {
  const char *what;
  std::string file;
  bool is3D;
};

class GraphToolPositionsTest : public testing::TestWithParam<PosFile> {
protected:
  // The macro and the literal are joined at compile time, and + then works because file is a
  // std::string; as a const char * like what it would not compile.
  std::string input() const { return VELTO_TEST_DATA_DIR "/valid/" + GetParam().file; }
};

// "Component Packing" leaves a connected graph where its initial layout puts it.
TEST_P(GraphToolPositionsTest, PosIsTheInitialLayout) {
  const ProgramResult result =
      runLayoutProgram({input(), "--init", "-a", "Component Packing", "-q"});
  ASSERT_EQ(result.status, 0) << result.err;
  const PositionTable table = readPositionTable(result.out);
  ASSERT_EQ(table.ids.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(table.ids[i], "n" + std::to_string(i));
    // Exact comparison works because multiples of 0.5 and 1.25 this small have no rounding in a
    // float: node 3 is at 1.5 and -0.75, with z = -1 in 3D.
    EXPECT_EQ(table.positions[i][0], 0.5f * float(i));
    EXPECT_EQ(table.positions[i][1], 3 - 1.25f * float(i));
    EXPECT_EQ(table.positions[i][2], GetParam().is3D ? 2 - float(i) : 0.0f);
  }
}

// The GraphML written keeps pos a vector, holding the positions of x, y (and z).
TEST_P(GraphToolPositionsTest, PosIsWrittenBackWithTheLayout) {
  const ScratchFolder folder;
  std::vector<std::string> args{input(), "-q", "-o", folder.file("out.graphml")};
  if (GetParam().is3D) args.insert(args.end(), {"-p", "3D layout=true"});
  const ProgramResult result = runLayoutProgram(args);
  ASSERT_EQ(result.status, 0) << result.err;
  GraphDocument document;
  ReadError error;
  ASSERT_TRUE(readGraphFile(folder.file("out.graphml"), std::nullopt, document, error))
      << error.toString();
  const AttributeColumn *pos = document.findNodeColumn("pos");
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(pos->valueType(), AttributeColumn::ValueType::RealVector);
  for (std::size_t i = 0; i < document.graph.nodeCount(); ++i) {
    // The new positions are not known beforehand, so the x, y and z columns of the same file are
    // the reference. Text is compared, so the ", " separator and the digits must agree too.
    std::string expected =
        document.findNodeColumn("x")->text(i) + ", " + document.findNodeColumn("y")->text(i);
    if (GetParam().is3D) expected += ", " + document.findNodeColumn("z")->text(i);
    EXPECT_EQ(pos->text(i), expected);
  }
  const std::string python = VELTO_PYTHON3;
  // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing. The skip comes
  // this late so that the checks above run without Python as well.
  if (python.find("NOTFOUND") != std::string::npos) GTEST_SKIP() << "no python3";
  const ProgramResult back =
      runProgram({python, VELTO_TEST_DATA_DIR "/graph_tool_pos.py", folder.file("out.graphml")});
  // This has to come before the check for status 0, or a machine without the module would fail
  // instead of skip.
  if (back.status == 77) GTEST_SKIP() << "python3-graph-tool missing";
  ASSERT_EQ(back.status, 0) << back.err;
  const nlohmann::json seen = nlohmann::json::parse(back.out);
  EXPECT_EQ(seen.at("type"), "vector<double>");
  ASSERT_EQ(seen.at("pos").size(), 6u);
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(seen["pos"][i], seen["xyz"][i].get<std::vector<double>>()) << "node " << i;
}

INSTANTIATE_TEST_SUITE_P(Files, GraphToolPositionsTest,
                         testing::Values(PosFile{"TwoD", "graph-tool-pos.graphml", false},
                                         PosFile{"ThreeD", "graph-tool-pos3d.graphml", true}),
                         [](const testing::TestParamInfo<PosFile> &info) {
                           // Becomes the end of the test's name, so each value must be unique and
                           // made of letters, digits or underscores.
                           return info.param.what;
                         });

TEST(GraphToolPositionsErrors, PosThatIsNoPositionIsAnInputError) {
  const ScratchFolder folder;
  std::string text = fileText(VELTO_TEST_DATA_DIR "/valid/graph-tool-pos.graphml");
  // These ten characters are node 3's vector. Four components are neither a 2D nor a 3D position.
  // If the text were absent, replace would throw on npos, so the test cannot go on with an
  // unedited file.
  text.replace(text.find("1.5, -0.75"), 10, "1.5, -0.75, 1, 2");
  std::ofstream(folder.path("bad.graphml")) << text;
  const ProgramResult result = runLayoutProgram({folder.file("bad.graphml"), "--init", "-q"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "velto-layout: " + folder.file("bad.graphml") +
                            ": node \"n3\" has \"1.5, -0.75, 1, 2\" as \"pos\", not 2 or 3 finite "
                            "floats, for --init\n");
}

} // namespace
