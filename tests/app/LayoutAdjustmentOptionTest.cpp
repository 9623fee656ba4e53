// What velto-layout does after the layout: the components packed by default
// (--no-pack keeps them), the discs moved apart with --no-overlap, as a user
// runs them, read back from the positions written and the report.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "LayoutProgram.h"
#include "ScratchFolder.h"

namespace {

struct Position {
  double x, y;
};

std::map<std::string, Position> positionsIn(const std::string &csv) {
  std::map<std::string, Position> positions;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line); // id,x,y,z
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id, x, y;
    std::getline(fields, id, ',');
    std::getline(fields, x, ',');
    std::getline(fields, y, ',');
    positions[id] = {std::stod(x), std::stod(y)};
  }
  return positions;
}

/// A 12-cycle "c0".."c11", a triangle "t0".."t2" and four single nodes "s0".."s3".
std::string cycleTriangleAndSingles(const ScratchFolder &folder) {
  std::ostringstream dot;
  dot << "graph {\n";
  for (int i = 0; i < 12; ++i) dot << "c" << i << " -- c" << (i + 1) % 12 << "\n";
  dot << "t0 -- t1 -- t2 -- t0\n";
  for (int i = 0; i < 4; ++i) dot << "s" << i << "\n";
  dot << "}\n";
  const std::string path = folder.file("graph.dot");
  std::ofstream(path) << dot.str();
  return path;
}

std::map<std::string, Position> laidOut(const std::string &input, const ScratchFolder &folder,
                                        std::vector<std::string> extra = {}) {
  std::vector<std::string> args{input, "-q", "-o", folder.file("out.csv")};
  args.insert(args.end(), extra.begin(), extra.end());
  const ProgramResult result = runLayoutProgram(args);
  EXPECT_EQ(result.status, 0) << result.err;
  return positionsIn(fileText(folder.file("out.csv")));
}

// Packing moves the smaller pieces to the largest, which keeps its place:
// the cycle is where --no-pack leaves it, the triangle and the single nodes
// are not, and they end beside the cycle rather than far out.
TEST(Packing, OnByDefaultAndLeftOutWithNoPack) {
  const ScratchFolder folder;
  const std::string input = cycleTriangleAndSingles(folder);
  const auto packed = laidOut(input, folder);
  const auto raw = laidOut(input, folder, {"--no-pack"});
  double cycleSpan = 0, reach = 0;
  for (const auto &[id, p] : packed) {
    const Position &q = raw.at(id);
    if (id[0] == 'c') {
      EXPECT_NEAR(p.x, q.x, 1e-3 * (1 + std::abs(q.x))) << id;
      EXPECT_NEAR(p.y, q.y, 1e-3 * (1 + std::abs(q.y))) << id;
      cycleSpan = std::max(cycleSpan, std::hypot(p.x - packed.at("c0").x, p.y - packed.at("c0").y));
    } else {
      reach = std::max(reach, std::hypot(p.x - packed.at("c0").x, p.y - packed.at("c0").y));
    }
  }
  EXPECT_LT(reach, 3 * cycleSpan);
}

TEST(Packing, ConnectedGraphIsLeftAsItIs) {
  const ScratchFolder folder;
  const auto packed = laidOut(VELTO_EXAMPLES_DIR "/football.graphml", folder);
  const auto raw = laidOut(VELTO_EXAMPLES_DIR "/football.graphml", folder, {"--no-pack"});
  for (const auto &[id, p] : packed) {
    EXPECT_EQ(p.x, raw.at(id).x) << id;
    EXPECT_EQ(p.y, raw.at(id).y) << id;
  }
}

// --no-overlap on the shipped examples and on a graph of several pieces:
// the report counts overlapping discs before, none after, and says how far
// nodes moved; the line on standard error says the same.
TEST(NoOverlap, ReportCountsPairsBeforeAndNoneAfter) {
  const ScratchFolder folder;
  const std::string inputs[] = {VELTO_EXAMPLES_DIR "/lesmis.graphml",
                                VELTO_EXAMPLES_DIR "/football.graphml",
                                cycleTriangleAndSingles(folder)};
  for (const std::string &input : inputs) {
    const ProgramResult result = runLayoutProgram(
        {input, "--no-overlap", "-o", folder.file("out.png"), "--report", folder.file("r.json")});
    ASSERT_EQ(result.status, 0) << input << ": " << result.err;
    const nlohmann::json removal =
        nlohmann::json::parse(fileText(folder.file("r.json")))["overlapRemoval"];
    EXPECT_EQ(removal["overlappingPairsAfter"], 0) << input;
    EXPECT_GE(removal["meanDisplacement"].get<double>(), 0) << input;
    const std::string line =
        "overlap removal: " + std::to_string(removal["overlappingPairsBefore"].get<unsigned>()) +
        " overlapping pairs of discs before, 0 after";
    EXPECT_NE(result.err.find(line), std::string::npos) << input << ": " << result.err;
  }
  const nlohmann::json lesmis = [&] {
    runLayoutProgram({VELTO_EXAMPLES_DIR "/lesmis.graphml", "-q", "--no-overlap", "-o",
                      folder.file("out.csv"), "--report", folder.file("r.json")});
    return nlohmann::json::parse(fileText(folder.file("r.json")))["overlapRemoval"];
  }();
  EXPECT_GT(lesmis["overlappingPairsBefore"], 0);
}

// Labels that could not all fit at any scale (football's 115 names in a
// picture 160 points wide) are not made room for: only the discs are parted.
TEST(NoOverlap, LabelsTooManyForTheFramePartOnlyTheDiscs) {
  const ScratchFolder folder;
  const ProgramResult result =
      runLayoutProgram({VELTO_EXAMPLES_DIR "/football.graphml", "--labels", "label",
                        "--no-overlap", "--size", "160x160", "-o", folder.file("out.png")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("times the pictures' frame; moving the discs apart only"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("overlapping pairs of discs before, 0 after"), std::string::npos)
      << result.err;
}

TEST(NoOverlap, RefusedFor3DLayouts) {
  const ProgramResult result = runLayoutProgram(
      {VELTO_EXAMPLES_DIR "/football.graphml", "--no-overlap", "-p", "3D layout=true"});
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("--no-overlap works on 2D layouts only"), std::string::npos)
      << result.err;
}

} // namespace
