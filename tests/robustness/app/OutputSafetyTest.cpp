// What velto-layout does to the files it is told to write: an output that is
// the input, a file named twice or a name the folder cannot hold is refused
// before the run, a device is written directly, and a run ended by a signal
// while it writes leaves every old output as it was and no temporary file.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LayoutProgram.h"
#include "ScratchFolder.h"

namespace {

const std::string OLD_TEXT = "the output of an earlier run\n";
const std::string EDGES = "source,target,weight\na,b,2\nb,c,3\n";
const std::string GML = "graph [ node [ id 1 ] node [ id 2 ] edge [ source 1 target 2 ] ]\n";
constexpr unsigned BIG_NODES = 100000;

struct OutputCase {
  const char *name;
  /// Arguments after the input; "@" stands for the scratch folder.
  std::vector<std::string> args;
  int status;
  /// A part of standard error; "" when it must be empty.
  std::string message;
  /// Files that are there afterwards, beside the input and any old outputs.
  std::vector<std::string> written = {};
  /// Signals sent while the outputs are written (the big input is read then).
  std::vector<int> signals = {};
  /// Whether the input is still as it was (an output that carries the graph may replace it).
  bool inputKept = true;
  /// The input's name in the folder: g.csv, an edge list, or g.gml.
  std::string input = "g.csv";
};

void PrintTo(const OutputCase &c, std::ostream *out) { *out << c.name; }

class OutputSafety : public testing::TestWithParam<OutputCase> {
protected:
  std::string expand(const std::string &arg) const {
    std::string text = arg;
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
      text.replace(at, 1, folder.path().string() + "/");
    return text;
  }

  /// A graph whose picture takes a while to write, so that signals land in the writing.
  void writeBigInput() const {
    std::ofstream edges(folder.file("g.csv"));
    edges << "source,target\n";
    std::minstd_rand random(3);
    for (unsigned i = 0; i < BIG_NODES; ++i)
      edges << i << ',' << (i + 1) % BIG_NODES << '\n' << i << ',' << random() % BIG_NODES << '\n';
  }

  bool temporaryExists() const {
    for (const std::string &name : folder.fileNames())
      if (name.find(".velto-") != std::string::npos) return true;
    return false;
  }

  ProgramResult runWithSignals(const std::vector<std::string> &args,
                               const std::vector<int> &signals) {
    RunningProgram program(layoutCommand(args));
    while (!temporaryExists() && !program.finished())
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (std::size_t i = 0; i < signals.size(); ++i) {
      // A second press counts only well apart from the first.
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(400));
      program.sendSignal(signals[i]);
    }
    return program.wait();
  }

  ScratchFolder folder;
};

TEST_P(OutputSafety, RefusesBeforeTheRunOrKeepsOldOutputs) {
  const OutputCase &c = GetParam();
  if (!c.signals.empty())
    writeBigInput();
  else
    std::ofstream(folder.file(c.input)) << (c.input == "g.csv" ? EDGES : GML);
  std::vector<std::string> args{folder.file(c.input), "-a", "Random layout"};
  std::vector<std::string> before = folder.fileNames();
  for (const std::string &arg : c.args) {
    args.push_back(expand(arg));
    // Outputs that exist before the run hold an earlier run's text.
    if (arg.rfind("@old", 0) == 0) {
      std::ofstream(args.back()) << OLD_TEXT;
      before.push_back(arg.substr(1));
    }
  }
  const std::string inputBefore = fileText(folder.file(c.input));
  const ProgramResult result =
      c.signals.empty() ? runLayoutProgram(args) : runWithSignals(args, c.signals);
  EXPECT_EQ(result.status, c.status) << result.err;
  if (c.message.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_EQ(fileText(folder.file(c.input)) == inputBefore, c.inputKept) << "the input was changed";
  std::vector<std::string> expected = before;
  expected.insert(expected.end(), c.written.begin(), c.written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.fileNames(), expected) << "files left in the folder";
  // A run that ends well replaces every old output; one that does not, none.
  for (const std::string &name : before) {
    if (name.rfind("old", 0) == 0) {
      EXPECT_EQ(fileText(folder.file(name)) == OLD_TEXT, c.status != 0) << name;
    }
  }
}

const std::string LONG_NAME(251, 'n');

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputSafety,
    testing::Values(
        // The input replaced by its positions, its picture or a report would be lost.
        OutputCase{"InputAsPositions", {"-q", "-o", "@g.csv"}, 2, "is the input"},
        OutputCase{"InputAsPicture", {"-q", "-o", "@g.csv", "--to", "svg"}, 2, "is the input"},
        OutputCase{"InputAsWholeGraph", {"-q", "-o", "@g.gml"}, 0, "", {}, {}, false, "g.gml"},
        OutputCase{"SamePathTwice",
                   {"-q", "-o", "@b.json", "--report", "@b.json"},
                   2,
                   "b.json\" is named twice"},
        OutputCase{"SameFileTwoSpellings",
                   {"-q", "-o", "@b.gml", "-o", "@./b.gml"},
                   2,
                   "is named twice (also as"},
        // The temporary file's name is cut to fit; the output's own must fit.
        OutputCase{
            "LongestNameFits", {"-q", "-o", "@" + LONG_NAME + ".csv"}, 0, "", {LONG_NAME + ".csv"}},
        OutputCase{
            "NameTooLong", {"-q", "-o", "@" + LONG_NAME + "long.csv"}, 2, "file name too long"},
        // A device is written directly, and may be named for every format.
        OutputCase{"DevNull", {"-q", "-o", "/dev/null"}, 0, ""},
        OutputCase{"DevNullForTwoFormats",
                   {"-q", "-o", "/dev/null", "-o", "/dev/null", "--to", "svg"},
                   0,
                   ""},
        // Ended while writing: the outputs are replaced together, at the end.
        OutputCase{"TermWhileWriting",
                   {"-q", "-o", "@old.svg", "-o", "@old.csv"},
                   128 + SIGTERM,
                   "",
                   {},
                   {SIGTERM}},
        OutputCase{"HupWhileWriting",
                   {"-q", "-o", "@old.svg", "-o", "@old.csv"},
                   128 + SIGHUP,
                   "",
                   {},
                   {SIGHUP}},
        OutputCase{"CtrlCTwiceWhileWriting",
                   {"-q", "-o", "@old.svg", "-o", "@old.csv"},
                   130,
                   "velto-layout: cancelled by Ctrl-C; nothing written\n",
                   {},
                   {SIGINT, SIGINT}},
        OutputCase{"CtrlCOnceWhileWritingFinishes",
                   {"-o", "@old.svg", "-o", "@old.csv"},
                   0,
                   "velto-layout: finishing the outputs; Ctrl-C again cancels\n",
                   {},
                   {SIGINT}}),
    [](const testing::TestParamInfo<OutputCase> &info) { return std::string(info.param.name); });

} // namespace
