// --weight, --skip and --init: properties from the file's attributes, and
// one-line errors naming the file and the element when one is unusable.
#include <gtest/gtest.h>

#include "LayoutProgram.h"
#include "PositionTable.h"
#include "ScratchFolder.h"

namespace {

// Runs the layout program on three GraphML inputs and checks its exit status, its error text and
// the positions it prints. A table of cases feeds one parameterised test, where a run has to stop
// with status 2 and leave the scratch folder empty; a separate test lets a run finish and compares
// coordinates. The expected texts quote node ids, attribute names and values from the data files,
// so those files and these expectations have to change together.
const std::string PINNED = VELTO_TEST_DATA_DIR "/valid/pinned.graphml";
const std::string BROKEN = VELTO_TEST_DATA_DIR "/invalid/attributes.graphml";
const std::string INFINITE = VELTO_TEST_DATA_DIR "/invalid/infinite.graphml";

// `what` becomes the last part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
struct AttributeCase {
  const char *what;
  std::string input;
  std::vector<std::string> args;
  std::string message; ///< after "velto-layout: INPUT: "
};

class AttributeErrorTest : public testing::TestWithParam<AttributeCase> {};

// An output file is always asked for, so that the empty folder at the end shows the refusal came
// before anything was written.
TEST_P(AttributeErrorTest, RefusedBeforeTheRun) {
  const ScratchFolder folder;
  std::vector<std::string> args{GetParam().input, "-o", folder.file("out.csv")};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ProgramResult result = runLayoutProgram(args);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "velto-layout: " + GetParam().input + ": " + GetParam().message + "\n");
  EXPECT_TRUE(folder.fileNames().empty());
}

// BROKEN serves three cases because the option picks which element is reported: --init names node
// "c", --skip names node "b" and --weight names an edge.
INSTANTIATE_TEST_SUITE_P(
    Table, AttributeErrorTest,
    testing::Values(
        AttributeCase{
            "NodeWithoutY", BROKEN, {"--init"}, "node \"c\" has no \"y\" coordinate for --init"},
        AttributeCase{
            "CoordinateBeyondFloat",
            INFINITE,
            {"--init"},
            "node \"b\" has the coordinate x = 1e+300, which is not a finite float, for --init"},
        AttributeCase{
            "WeightNotANumber",
            BROKEN,
            {"--weight", "w"},
            "edge \"b\" -- \"c\" has \"heavy\" as \"w\", not a finite number, for --weight"},
        AttributeCase{"FlagNotABoolean",
                      BROKEN,
                      {"--skip", "pinned"},
                      "node \"b\" has \"maybe\" as \"pinned\" for --skip, not true, false, 1 or 0"},
        AttributeCase{"NoSuchEdgeAttribute",
                      PINNED,
                      {"--weight", "weight"},
                      "no edge attribute \"weight\" for --weight (edge attributes: w)"},
        AttributeCase{
            "NoSuchColourAttribute",
            PINNED,
            {"--color-by", "group"},
            "no node attribute \"group\" for --color-by (node attributes: x, y, pinned)"}),
    [](const testing::TestParamInfo<AttributeCase> &info) { return info.param.what; });

TEST(AttributeOptionTest, PinnedNodesKeepTheirStartAndOthersMove) {
  const ProgramResult result =
      runLayoutProgram({PINNED, "--init", "--skip", "pinned", "--weight", "w", "-q", "-o", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto laidOut = readPositionTable(result.out).xyById();
  // A fatal check, since at() below throws for an id that is not in the table.
  ASSERT_EQ(laidOut.size(), 5u);
  // Exact comparison works here because -100.5 and 20.25 are sums of powers of two, which a float
  // holds without rounding.
  EXPECT_EQ(laidOut.at("a"), std::make_pair(-100.5, 20.25));
  EXPECT_EQ(laidOut.at("e"), std::make_pair(250.0, -75.75));
  // The pairs differ as soon as one coordinate does, so a node that moved along a single axis
  // still passes.
  EXPECT_NE(laidOut.at("b"), std::make_pair(3.0, 4.0));
  EXPECT_NE(laidOut.at("d"), std::make_pair(7.5, 8.0));
}

} // namespace
