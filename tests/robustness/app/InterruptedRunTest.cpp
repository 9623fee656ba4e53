// One Ctrl-C at any moment of a velto-layout run: while the input is read it
// ends the program before anything is written; from the layout on it stops
// the layout and every output is written, complete, from the positions
// reached. Never a truncated output, never a temporary file left behind.
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LayoutProgram.h"
#include "PositionTable.h"
#include "ScratchFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned NODES = 3000;

class InterruptedRun : public testing::Test {
protected:
  void SetUp() override {
    std::ofstream edges(folder.file("graph.edges"));
    std::minstd_rand random(7);
    for (unsigned i = 0; i < NODES; ++i)
      edges << i << ' ' << (i + 1) % NODES << '\n' << i << ' ' << random() % NODES << '\n';
  }

  std::vector<std::string> arguments() const {
    return {folder.file("graph.edges"),
            "-a",
            "LinLog",
            "-p",
            "max iterations=6",
            "-o",
            folder.file("out.csv"),
            "-o",
            folder.file("out.svg")};
  }

  ScratchFolder folder;
};

TEST_F(InterruptedRun, AtAnyMomentGivesCompleteOutputsOrNone) {
  const Clock::time_point started = Clock::now();
  {
    RunningProgram reference(layoutCommand(arguments()), folder.file("log"));
    ASSERT_EQ(reference.wait().status, 0);
  }
  const auto runTime =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  std::mt19937 random(9);
  std::uniform_int_distribution<long long> delay(0, runTime.count());
  int endedBeforeLayout = 0, written = 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(8);
  for (unsigned round = 0; round < 12 && Clock::now() < deadline; ++round) {
    std::filesystem::remove(folder.file("out.csv"));
    std::filesystem::remove(folder.file("out.svg"));
    RunningProgram run(layoutCommand(arguments()), folder.file("log"));
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    run.sendSignal(SIGINT);
    const int status = run.wait().status;
    const std::vector<std::string> names = folder.fileNames();
    if (status == 128 + SIGINT) {
      // Ended by the signal's default action, before the layout began.
      EXPECT_EQ(names, (std::vector<std::string>{"graph.edges", "log"})) << "round " << round;
      ++endedBeforeLayout;
      continue;
    }
    ASSERT_EQ(status, 0) << "round " << round;
    ++written;
    EXPECT_EQ(names, (std::vector<std::string>{"graph.edges", "log", "out.csv", "out.svg"}))
        << "round " << round;
    EXPECT_EQ(readPositionTable(fileText(folder.path("out.csv"))).ids.size(), NODES)
        << "round " << round;
    pugi::xml_document svg;
    EXPECT_TRUE(svg.load_file(folder.file("out.svg").c_str())) << "round " << round;
    EXPECT_STREQ(svg.document_element().name(), "svg") << "round " << round;
  }
  RecordProperty("endedBeforeLayout", endedBeforeLayout);
  RecordProperty("written", written);
}

} // namespace
