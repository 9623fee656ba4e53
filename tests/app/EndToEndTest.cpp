// The built program on real graphs: pictures and positions that other tools
// read, reproducible runs, standard streams, and Ctrl-C while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LayoutProgram.h"
#include "PositionTable.h"
#include "ScratchFolder.h"

namespace {

const std::string FOOTBALL = VELTO_EXAMPLES_DIR "/football.graphml";
const std::string KARATE = VELTO_EXAMPLES_DIR "/karate.graphml";

/// Node id -> conference of the football file's "value" attribute.
std::map<std::string, int> conferences() {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_file(FOOTBALL.c_str()));
  std::map<std::string, int> result;
  for (const pugi::xpath_node &node : document.select_nodes("//node"))
    result[node.node().attribute("id").value()] =
        node.node().find_child_by_attribute("data", "key", "key3").text().as_int();
  return result;
}

TEST(EndToEndTest, FootballPictureAndPositionsShowTheConferences) {
  const ScratchFolder folder;
  const ProgramResult result =
      runLayoutProgram({FOOTBALL, "-o", folder.file("f.svg"), "-o", folder.file("f.png"), "-o",
                        folder.file("f.csv"), "--color-by", "value", "-q"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");

  EXPECT_EQ(fileText(folder.file("f.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
  pugi::xml_document svg;
  ASSERT_TRUE(svg.load_file(folder.file("f.svg").c_str()));
  EXPECT_STREQ(svg.document_element().name(), "svg");

  const auto positions = readPositionTable(fileText(folder.file("f.csv"))).xyById();
  const auto conference = conferences();
  ASSERT_EQ(positions.size(), 115u);
  ASSERT_EQ(conference.size(), 115u);
  // Teams mostly play within their conference, so LinLog draws each
  // conference as a group: teams of one are far closer than teams of two.
  double within = 0, between = 0;
  int withinPairs = 0, betweenPairs = 0;
  for (const auto &[a, p] : positions)
    for (const auto &[b, q] : positions) {
      if (a >= b) continue;
      const double distance = std::hypot(p.first - q.first, p.second - q.second);
      if (conference.at(a) == conference.at(b))
        within += distance, ++withinPairs;
      else
        between += distance, ++betweenPairs;
    }
  EXPECT_LT(within / withinPairs, 0.5 * between / betweenPairs);
}

// A small picture has no room for every team's name: those left out are
// counted in one line per picture, and --labels-all draws them all.
TEST(EndToEndTest, LabelsLeftOutAreCountedOnStandardError) {
  const ScratchFolder folder;
  const auto texts = [&](const char *name) {
    pugi::xml_document svg;
    EXPECT_TRUE(svg.load_file(folder.file(name).c_str()));
    return svg.select_nodes("//*[local-name()='text']").size();
  };
  const ProgramResult placed = runLayoutProgram(
      {FOOTBALL, "-o", folder.file("p.svg"), "--labels", "label", "--size", "400x400"});
  ASSERT_EQ(placed.status, 0) << placed.err;
  const std::string prefix = "velto-layout: " + folder.file("p.svg") + ": ";
  const std::size_t line = placed.err.find(prefix);
  ASSERT_NE(line, std::string::npos) << placed.err;
  const std::size_t leftOut = std::stoul(placed.err.substr(line + prefix.size()));
  EXPECT_GT(leftOut, 0u);
  EXPECT_EQ(texts("p.svg") + leftOut, 115u);
  EXPECT_NE(placed.err.find(" left out where they would cover another label or a node "
                            "(--labels-all draws every one)\n"),
            std::string::npos);

  const ProgramResult all = runLayoutProgram({FOOTBALL, "-o", folder.file("a.svg"), "--labels",
                                              "label", "--labels-all", "--size", "400x400"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.err.find("left out"), std::string::npos);
  EXPECT_EQ(texts("a.svg"), 115u);
}

TEST(EndToEndTest, SameSeedSameBytesOtherSeedOtherLayout) {
  const ScratchFolder folder;
  const auto runWithSeed = [&](const std::string &seed, const std::string &name) {
    const ProgramResult result =
        runLayoutProgram({KARATE, "-q", "--seed", seed, "-o", folder.file(name)});
    EXPECT_EQ(result.status, 0) << result.err;
    return fileText(folder.file(name));
  };
  const std::string first = runWithSeed("7", "a.csv");
  EXPECT_EQ(readPositionTable(first).ids.size(), 34u);
  EXPECT_EQ(runWithSeed("7", "b.csv"), first);
  EXPECT_NE(runWithSeed("8", "c.csv"), first);
}

// Reading, the layout, packing, overlap removal and writing give the same
// bytes on one thread as on several: every parallel sum has a fixed order.
TEST(EndToEndTest, SameBytesForAnyThreadCount) {
  const ScratchFolder folder;
  // Three components, two of them groups of random edges, and a few lone edges.
  std::mt19937 rng(5);
  std::string lines;
  for (unsigned e = 0; e < 12000; ++e) {
    const unsigned group = e % 2, size = group == 0 ? 2000 : 700;
    lines += "g" + std::to_string(group) + "-" + std::to_string(rng() % size) + " g" +
             std::to_string(group) + "-" + std::to_string(rng() % size) + "\n";
  }
  for (unsigned e = 0; e < 5; ++e)
    lines += "a" + std::to_string(e) + " b" + std::to_string(e) + "\n";
  std::ofstream(folder.file("g.edges")) << lines;
  std::vector<std::string> outputs;
  for (const char *threads : {"threads=1", "threads=4", "threads=0"}) {
    const std::string name = folder.file(std::string(threads).substr(8) + ".csv");
    const ProgramResult result =
        runLayoutProgram({folder.file("g.edges"), "-q", "--no-overlap", "-p", threads, "-o", name});
    ASSERT_EQ(result.status, 0) << result.err;
    outputs.push_back(fileText(name));
  }
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_EQ(outputs[2], outputs[0]);
}

TEST(EndToEndTest, StandardInputAndOutputMatchFiles) {
  const ProgramResult fromFile = runLayoutProgram({KARATE, "-q"});
  const ProgramResult fromInput = runLayoutProgram(
      {"-", "--from", "graphml", "-o", "-", "--to", "csv", "-q"}, fileText(KARATE));
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  ASSERT_EQ(fromInput.status, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, fromFile.out);
  EXPECT_EQ(readPositionTable(fromFile.out).ids.size(), 34u);
  // Without --from, the content tells the format.
  const ProgramResult sniffed = runLayoutProgram({"-", "-o", "-", "-q"}, fileText(KARATE));
  ASSERT_EQ(sniffed.status, 0) << sniffed.err;
  EXPECT_EQ(sniffed.out, fromFile.out);
}

TEST(EndToEndTest, BadInputIsOneLineWithItsPlaceAndNoOutput) {
  const ScratchFolder folder;
  const std::string input = VELTO_TEST_DATA_DIR "/invalid/truncated.graphml";
  const ProgramResult result = runLayoutProgram({input, "-o", folder.file("a.csv")});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err.rfind("velto-layout: " + input + ":4:", 0), 0u) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_TRUE(folder.fileNames().empty());
}

/// Ctrl-C needs a run whose reports are far enough apart for a test to act
/// between them: 40 exact iterations of 3000 nodes report every fourth one
/// (about a second apart), and a stop ends the run at the next report.
class InterruptTest : public testing::Test {
protected:
  void SetUp() override {
    std::ofstream edges(folder.file("graph.edges"));
    edges << "source target\n";
    std::minstd_rand random(5);
    for (unsigned i = 0; i < NODES; ++i)
      edges << i << ' ' << (i + 1) % NODES << '\n' << i << ' ' << random() % NODES << '\n';
  }

  /// Starts the long run and waits for its first progress line.
  std::unique_ptr<RunningProgram> startLongRun() {
    auto program = std::make_unique<RunningProgram>(layoutCommand(
        {folder.file("graph.edges"), "-a", "LinLog", "-p", "max iterations=40", "-p",
         "octtree=false", "-o", folder.file("out.csv"), "-o", folder.file("out.svg")}));
    std::string line;
    // A slow build (the sanitizers' on two cores) may first say that it is
    // still waiting for the first report.
    while (program->readErrorLine(line) && line.find("waiting for the first report") != line.npos) {
    }
    EXPECT_EQ(line.rfind("LinLog:  10%, step 4 of 40", 0), 0u) << line;
    return program;
  }

  static constexpr unsigned NODES = 3000;
  ScratchFolder folder;
};

/// Reads standard error up to the acknowledgement of a first press, which
/// must come before the algorithm's next report.
void expectAcknowledgementBeforeNextReport(RunningProgram &program) {
  std::string line;
  ASSERT_TRUE(program.readErrorLine(line));
  EXPECT_EQ(line, "velto-layout: stopping at the next progress report; Ctrl-C again cancels");
}

TEST_F(InterruptTest, OnceIsAcknowledgedAtOnceStopsAndWritesThePositionsReached) {
  auto program = startLongRun();
  program->interrupt();
  expectAcknowledgementBeforeNextReport(*program);
  const ProgramResult result = program->wait();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("velto-layout: stopped by Ctrl-C at step "), std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("step 40 of 40"), std::string::npos) << result.err;
  EXPECT_EQ(readPositionTable(fileText(folder.file("out.csv"))).ids.size(), NODES);
  pugi::xml_document svg;
  EXPECT_TRUE(svg.load_file(folder.file("out.svg").c_str()));
}

// `timeout -s INT` and a terminal signal the tool and its process group: one
// press arrives as signals microseconds apart and must not cancel.
TEST_F(InterruptTest, SignalsArrivingTogetherAreOnePress) {
  auto program = startLongRun();
  program->interrupt();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  program->interrupt();
  const ProgramResult result = program->wait();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("cancelling"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("cancelled"), std::string::npos) << result.err;
  EXPECT_EQ(readPositionTable(fileText(folder.file("out.csv"))).ids.size(), NODES);
}

// The algorithm answers a press only at its next report, which may be a
// minute away; the second press does not wait for it.
TEST_F(InterruptTest, TwiceCancelsAtOnceAndWritesNothing) {
  auto program = startLongRun();
  program->interrupt();
  expectAcknowledgementBeforeNextReport(*program);
  // A second press, well apart from the first.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  program->interrupt();
  std::vector<std::string> after;
  for (std::string line; program->readErrorLine(line);) after.push_back(line);
  const ProgramResult result = program->wait();
  EXPECT_EQ(result.status, 130);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back(), "velto-layout: cancelled by Ctrl-C; nothing written");
  for (const std::string &line : after)
    EXPECT_EQ(line.find("cancelling at the next progress report"), std::string::npos) << line;
  EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"graph.edges"});
}

} // namespace
