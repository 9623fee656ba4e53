// A velto-layout killed while it writes (SIGKILL, which nothing can catch)
// leaves every output either as it was before the run or complete, never
// truncated, and the outputs of a run all old or all new. The one thing it
// cannot clean up is the temporary files of the outputs written so far,
// ".<name>.velto-XXXXXX" beside each output.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LayoutProgram.h"
#include "ScratchFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned NODES = 10000;
const std::vector<std::string> OUTPUTS{"out.svg", "out.csv"};
const std::string OLD_TEXT = "the output of an earlier run\n";

bool isTemporaryOf(const std::string &name, const std::string &output) {
  const std::string prefix = "." + output + ".velto-";
  return name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0;
}

class KilledWrite : public testing::Test {
protected:
  void SetUp() override {
    std::ofstream edges(folder.file("graph.edges"));
    std::minstd_rand random(11);
    for (unsigned i = 0; i < NODES; ++i)
      edges << i << ' ' << (i + 1) % NODES << '\n' << i << ' ' << random() % NODES << '\n';
  }

  /// The host's random layout costs next to nothing, so nearly all of a run
  /// after reading is writing: a big SVG picture, then the CSV positions.
  std::vector<std::string> arguments() const {
    std::vector<std::string> args{folder.file("graph.edges"), "-a", "Random layout", "-q"};
    for (const std::string &output : OUTPUTS) args.insert(args.end(), {"-o", folder.file(output)});
    return args;
  }

  bool writing() const {
    for (const std::string &name : folder.fileNames())
      for (const std::string &output : OUTPUTS)
        if (isTemporaryOf(name, output)) return true;
    return false;
  }

  /// Runs to the end; returns how long its write phase took.
  Clock::duration completeRun() {
    RunningProgram run(layoutCommand(arguments()), folder.file("log"));
    Clock::time_point writeStart{};
    while (!run.finished()) {
      if (writeStart == Clock::time_point{} && writing()) writeStart = Clock::now();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(run.wait().status, 0) << fileText(folder.file("log"));
    return writeStart == Clock::time_point{} ? Clock::duration{} : Clock::now() - writeStart;
  }

  ScratchFolder folder;
};

TEST_F(KilledWrite, LeavesOldOrCompleteOutputs) {
  const Clock::duration writePhase = completeRun();
  std::vector<std::string> complete;
  for (const std::string &output : OUTPUTS) complete.push_back(fileText(folder.file(output)));
  ASSERT_GT(complete[0].size(), 1000000u); // big enough to take a while to write
  std::mt19937 random(3);
  std::uniform_int_distribution<long long> delay(
      0, std::chrono::duration_cast<std::chrono::microseconds>(writePhase).count());
  unsigned killedWhileWriting = 0;
  unsigned rounds = 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(12);
  for (unsigned round = 0; round < 40 && Clock::now() < deadline; ++round, ++rounds) {
    // Every other round starts with old outputs in place, the others with none.
    const bool withOld = round % 2 == 0;
    for (const std::string &output : OUTPUTS) {
      std::filesystem::remove(folder.file(output));
      if (withOld) std::ofstream(folder.file(output)) << OLD_TEXT;
    }
    RunningProgram run(layoutCommand(arguments()), folder.file("log"));
    while (!writing() && !run.finished())
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    run.sendSignal(SIGKILL);
    const int status = run.wait().status;
    ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << status;

    unsigned temporaries = 0;
    unsigned replaced = 0;
    for (const std::string &name : folder.fileNames()) {
      if (name == "graph.edges" || name == "log") continue;
      bool known = false;
      for (std::size_t i = 0; i < OUTPUTS.size(); ++i) {
        if (name == OUTPUTS[i]) {
          const std::string text = fileText(folder.file(name));
          EXPECT_TRUE(text == complete[i] || (withOld && text == OLD_TEXT))
              << "round " << round << ": " << name << " has " << text.size() << " bytes";
          replaced += text == complete[i];
          known = true;
        } else if (isTemporaryOf(name, OUTPUTS[i])) {
          ++temporaries;
          std::filesystem::remove(folder.file(name));
          known = true;
        }
      }
      EXPECT_TRUE(known) << "round " << round << ": stray file " << name;
    }
    // Outputs are put in place together: all of them are new, or none.
    EXPECT_TRUE(replaced == 0 || replaced == OUTPUTS.size()) << "round " << round;
    EXPECT_LE(temporaries, OUTPUTS.size()) << "round " << round;
    if (status == 0) {
      // The kill came too late: the run had ended with all its outputs.
      EXPECT_EQ(temporaries, 0u) << "round " << round;
      for (std::size_t i = 0; i < OUTPUTS.size(); ++i)
        EXPECT_EQ(fileText(folder.file(OUTPUTS[i])), complete[i]) << "round " << round;
    }
    killedWhileWriting += temporaries;
  }
  RecordProperty("rounds", static_cast<int>(rounds));
  RecordProperty("killedWhileWriting", static_cast<int>(killedWhileWriting));
  // The kills are timed to land inside the write phase; most of them do.
  EXPECT_GT(killedWhileWriting, 0u);
}

} // namespace
