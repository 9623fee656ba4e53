// Warnings about layouts that ran but show little: parameter values outside
// the range where the algorithm is meaningful (said before the run) and
// degenerate results (nodes on one point, coordinates beyond float
// precision). Warnings never change the exit status or the output, and -q
// silences them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "LayoutProgram.h"
#include "PositionTable.h"
#include "ScratchFolder.h"

namespace {

const std::string KARATE = VELTO_EXAMPLES_DIR "/karate.graphml";

/// The lines of `text` that start with "velto-layout: warning: ".
std::vector<std::string> warnings(const std::string &text) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("velto-layout: warning: ", 0) == 0) found.push_back(line.substr(23));
  return found;
}

struct WarningCase {
  const char *what;
  std::vector<std::string> parameters; ///< -p values
  std::vector<std::string> expected;   ///< the start of each warning, in order
  const char *algorithm = "LinLog";
};

class LayoutWarningTest : public testing::TestWithParam<WarningCase> {};

TEST_P(LayoutWarningTest, NamesTheRangeOrTheDegeneracy) {
  std::vector<std::string> args{KARATE, "-a", GetParam().algorithm};
  for (const std::string &parameter : GetParam().parameters) {
    args.push_back("-p");
    args.push_back(parameter);
  }
  const ProgramResult result = runLayoutProgram(args);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> found = warnings(result.err);
  ASSERT_EQ(found.size(), GetParam().expected.size()) << result.err;
  for (std::size_t i = 0; i < found.size(); ++i)
    EXPECT_EQ(found[i].rfind(GetParam().expected[i], 0), 0u) << found[i];
  EXPECT_EQ(result.out.rfind("id,x,y,z\n", 0), 0u);

  args.push_back("-q");
  const ProgramResult quiet = runLayoutProgram(args);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, result.out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutWarningTest,
    testing::Values(
        WarningCase{"Defaults", {}, {}},
        WarningCase{"UsualModels", {"attraction exponent=3", "repulsion exponent=-1"}, {}},
        WarningCase{"AttractionFarBelow",
                    {"attraction exponent=-5"},
                    {"\"attraction exponent\"=-5 lies outside [0, 3], where LinLog layouts are "
                     "meaningful (",
                     "degenerate layout: coordinates reach 5.97e+32, beyond 1.8e+19 where a "
                     "squared distance overflows a float"}},
        WarningCase{"AttractionNotAboveRepulsion",
                    {"attraction exponent=0.5", "repulsion exponent=0.5"},
                    {"\"attraction exponent\"=0.5 is not above \"repulsion exponent\"=0.5, where "
                     "LinLog layouts are meaningful (",
                     "degenerate layout: "}},
        WarningCase{"RepulsionOutside",
                    {"repulsion exponent=-2"},
                    {"\"repulsion exponent\"=-2 lies outside [-1, 1], where LinLog"}},
        WarningCase{"HugeGravitation",
                    {"gravitation factor=1e30"},
                    {"\"gravitation factor\"=1e+30 lies outside [0, 1], where LinLog layouts are "
                     "meaningful (beyond 1 gravitation outweighs repulsion",
                     "degenerate layout: 33 of 34 nodes lie on one point shared with other nodes "
                     "(LinLog's octree minimiser",
                     "degenerate layout: the median edge length "}},
        WarningCase{"QualityAboveItsGreatest",
                    {"quality=4294967295"},
                    {"\"quality\"=4.29497e+09 lies outside [1, 1000], where LinLog Multilevel "
                     "layouts are meaningful (the iterations stop growing there: larger values "
                     "count as 1000)"},
                    "LinLog Multilevel"},
        // More threads than the machine has: run on those there are, and TBB says nothing.
        WarningCase{"ThreadsBeyondTheCores", {"threads=1000"}, {}, "LinLog Multilevel"}),
    [](const testing::TestParamInfo<WarningCase> &info) { return info.param.what; });

struct WeightCase {
  const char *what;
  const char *weight; ///< of the edge a-b; b-c weighs 1, c-a 2
  std::vector<std::string> args;
  std::vector<std::string> expected; ///< each warning before the run, whole
};

const std::string NEGATIVE =
    "edge weights below 0 (1 of 3 edges, down to -5): the LinLog energy has no minimum then, as "
    "such an edge pushes its ends apart without end";
const std::string OCTREE_LINES =
    "; LinLog's octree minimiser then prints its own line \"assert: the selected child it is not "
    "supposed to be NULL!\" each time it loses a node";
const std::string HUGE_WEIGHT =
    "edge weights above 1.8e+19 (1 of 3 edges, up to 1e+308): the LinLog energy overflows then, "
    "as a product of two weights leaves the float range";

class WeightWarningTest : public testing::TestWithParam<WeightCase> {};

// Weights are the energy's input: below 0 it has no minimum, beyond 1.8e19
// it overflows. Said once, before the run (so before the octree's own lines).
TEST_P(WeightWarningTest, NamesWeightsTheEnergyCannotTake) {
  const WeightCase &c = GetParam();
  const ScratchFolder folder;
  std::ofstream(folder.file("w.csv"))
      << "source,target,weight\na,b," << c.weight << "\nb,c,1\nc,a,2\n";
  std::vector<std::string> args{folder.file("w.csv"), "--weight", "weight"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const ProgramResult result = runLayoutProgram(args);
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> before;
  std::istringstream lines(result.err);
  for (std::string line; std::getline(lines, line) && line.rfind("assert: ", 0) != 0;)
    if (line.rfind("velto-layout: warning: ", 0) == 0 &&
        line.find("degenerate") == std::string::npos)
      before.push_back(line.substr(23));
  EXPECT_EQ(before, c.expected) << result.err;
  args.push_back("-q");
  EXPECT_EQ(runLayoutProgram(args).err.find("velto-layout"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WeightWarningTest,
    testing::Values(
        WeightCase{"NegativeWithTheOctree", "-5", {"-a", "LinLog"}, {NEGATIVE + OCTREE_LINES}},
        WeightCase{"NegativeExact", "-5", {"-a", "LinLog", "-p", "octtree=false"}, {NEGATIVE}},
        WeightCase{"HugeMultilevel", "1e308", {}, {HUGE_WEIGHT}},
        WeightCase{"TinyIsFine", "1e-320", {"-a", "LinLog"}, {}},
        WeightCase{"LargeButInRange", "1e18", {}, {}}),
    [](const testing::TestParamInfo<WeightCase> &info) { return info.param.what; });

/// The distinct (x, y) of a CSV of positions.
std::set<std::pair<double, double>> distinctPoints(const std::string &csv) {
  std::set<std::pair<double, double>> points;
  for (const auto &[id, point] : readPositionTable(csv).xyById()) points.insert(point);
  return points;
}

// Two nodes and one edge: the host's random start puts them apart, and the
// exact minimiser keeps them apart; the octree minimiser lets both reach the
// barycentre in the first iteration, where it feels no repulsion between
// them. The plugin is not to be changed, so the warning names the cause.
TEST(LayoutWarningTest, TwoNodesOnOnePointAreNamedWithTheCause) {
  const ScratchFolder folder;
  std::ofstream(folder.file("pair.edges")) << "a b\n";
  const ProgramResult octree = runLayoutProgram({folder.file("pair.edges"), "-a", "LinLog"});
  ASSERT_EQ(octree.status, 0) << octree.err;
  EXPECT_EQ(distinctPoints(octree.out).size(), 1u) << octree.out;
  EXPECT_EQ(
      warnings(octree.err),
      std::vector<std::string>{
          "degenerate layout: 2 of 2 nodes lie on one point shared with other nodes (LinLog's "
          "octree minimiser feels no repulsion between nodes on one point, so nodes that "
          "meet stay together; -p \"octtree=false\" counts that repulsion)"});
  const ProgramResult exact =
      runLayoutProgram({folder.file("pair.edges"), "-a", "LinLog", "-p", "octtree=false"});
  ASSERT_EQ(exact.status, 0) << exact.err;
  EXPECT_EQ(distinctPoints(exact.out).size(), 2u) << exact.out;
  EXPECT_TRUE(warnings(exact.err).empty()) << exact.err;
}

} // namespace
