// Every velto-layout command that the README and --help show runs as shown
// and prints what the README says it prints; the README's host is the
// example host that the build compiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "LayoutProgram.h"
#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = fs::path(VELTO_EXAMPLES_DIR).parent_path();
const fs::path README = SOURCE / "README.md";
// Graphs the commands name that the repository does not hold (graph.graphml,
// power.graphml, ...) are played by these, by extension.
const fs::path STAND_IN = fs::path(VELTO_TEST_DATA_DIR) / "valid" / "documented";

/// One shown command line and the lines the README shows it printing.
struct ShownCommand {
  std::string line;
  std::vector<std::string> printed;
};

/// The commands of one shell block, run one after another in one folder.
using ShownBlock = std::vector<ShownCommand>;

std::string withoutComment(const std::string &line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ')) {
      const std::size_t end = line.find_last_not_of(' ', i == 0 ? 0 : i - 1);
      return i == 0 ? "" : line.substr(0, end + 1);
    }
  }
  return line;
}

/// A command of velto-layout; not its synopsis ("velto-layout INPUT [-o OUTPUT]...").
bool isToolCommand(const std::string &line) {
  if (line.find("...") != std::string::npos) return false;
  return line.starts_with("velto-layout ") ||
         (line.starts_with("cat ") && line.find("| velto-layout ") != std::string::npos);
}

/// The velto-layout commands of the ```sh blocks of `text`. A comment line
/// "# velto-layout: ..." under a command is a line it prints, and so is
/// every line of a plain ``` block right after a block of one command.
std::vector<ShownBlock> shownBlocks(const std::string &text) {
  std::vector<ShownBlock> blocks;
  std::istringstream lines(text);
  std::string line;
  enum { Prose, Shell, Printed, OtherCode } place = Prose;
  bool afterCommand = false; // the last block was a shell block of one command
  while (std::getline(lines, line)) {
    if (place != Prose) {
      if (line == "```") {
        afterCommand = place == Shell && blocks.back().size() == 1;
        place = Prose;
      } else if (place == Shell && isToolCommand(line)) {
        blocks.back().push_back({withoutComment(line), {}});
      } else if (place == Shell && line.starts_with("# velto-layout: ") && !blocks.back().empty()) {
        blocks.back().back().printed.push_back(line.substr(2));
      } else if (place == Printed) {
        blocks.back().back().printed.push_back(line);
      }
      continue;
    }
    if (line == "```sh") {
      place = Shell;
      blocks.emplace_back();
    } else if (line.starts_with("```")) {
      place = line == "```" && afterCommand ? Printed : OtherCode;
    }
    if (!line.empty()) afterCommand = false;
  }
  std::erase_if(blocks, [](const ShownBlock &block) { return block.empty(); });
  return blocks;
}

/// The examples that --help ends with.
ShownBlock helpExamples() {
  const ProgramResult help = runLayoutProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  ShownBlock block;
  std::istringstream lines(help.out.substr(help.out.find("\nExamples:\n") + 1));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.starts_with("  ")) block.push_back({line.substr(2), {}});
  return block;
}

/// The words of a command line, as the shell splits it ("..." is one word).
std::vector<std::string> shellWords(const std::string &line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

/// A word that names a file: of the repository (examples/...), else of the folder.
bool namesFile(const std::string &word) {
  return !word.starts_with('-') && word.find_first_of(" =") == std::string::npos &&
         std::regex_search(word, std::regex(R"(\.[a-z]+$)"));
}

/// The path a file word stands for; a graph the repository does not hold
/// and no earlier command wrote is a copy of the stand-in.
std::string placed(const std::string &word, bool written, const ScratchFolder &folder) {
  if (fs::exists(SOURCE / word)) return (SOURCE / word).string();
  const fs::path path = folder.path(word);
  const fs::path standIn = fs::path(STAND_IN).replace_extension(fs::path(word).extension());
  if (!written && !fs::exists(path) && fs::exists(standIn)) fs::copy_file(standIn, path);
  return path.string();
}

/// Runs `line` in `folder` as the shell would: "cat F | ..." feeds F to
/// standard input and "> F" writes standard output into F.
ProgramResult runShown(const std::string &line, const ScratchFolder &folder) {
  std::vector<std::string> words = shellWords(line);
  std::string input;
  if (words.front() == "cat") {
    input = fileText(placed(words[1], false, folder));
    words.erase(words.begin(), words.begin() + 3);
  }
  std::string redirect;
  if (words.size() > 2 && words[words.size() - 2] == ">") {
    redirect = placed(words.back(), true, folder);
    words.resize(words.size() - 2);
  }
  std::vector<std::string> args;
  for (std::size_t i = 1; i < words.size(); ++i)
    args.push_back(namesFile(words[i]) ? placed(words[i], words[i - 1] == "-o", folder) : words[i]);
  ProgramResult result = runLayoutProgram(args, input);
  if (!redirect.empty()) {
    std::ofstream(redirect) << result.out;
    result.out.clear();
  }
  return result;
}

/// `line` with every duration ("0.2031 s") as "N s" and every rate ("32.15 MB/s") as "N MB/s":
/// the things that change between runs.
std::string withoutDurations(const std::string &line) {
  const std::string rates = std::regex_replace(line, std::regex(R"([0-9.]+ MB/s)"), "N MB/s");
  return std::regex_replace(rates, std::regex(R"([0-9]+\.[0-9]+ s\b)"), "N s");
}

/// What a shown printed line must match: "..." stands for lines left out.
void expectPrinted(const ShownCommand &command, const ProgramResult &result) {
  std::vector<std::string> lines;
  std::istringstream stream(result.err);
  for (std::string line; std::getline(stream, line);) lines.push_back(withoutDurations(line));
  for (const std::string &shown : command.printed) {
    if (shown.find_first_not_of(' ') == shown.find("...")) continue;
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), withoutDurations(shown)) != lines.end())
        << "README.md shows `" << command.line << "` printing\n"
        << shown << "\nbut it prints\n"
        << result.err << "(update README.md)";
  }
}

void runBlock(const ShownBlock &block, const char *where) {
  const ScratchFolder folder;
  for (const ShownCommand &command : block) {
    SCOPED_TRACE(std::string(where) + ": " + command.line);
    const ProgramResult result = runShown(command.line, folder);
    if (result.status == 2 && result.err.find("has no HTML view") != std::string::npos) continue;
    EXPECT_EQ(result.status, 0) << result.err;
    expectPrinted(command, result);
  }
}

TEST(DocumentedCommandsTest, ReadmeCommandsRunAndPrintWhatItShows) {
  const std::vector<ShownBlock> blocks = shownBlocks(fileText(README));
  ASSERT_GE(blocks.size(), 5u);
  for (const ShownBlock &block : blocks) runBlock(block, "README.md");
}

TEST(DocumentedCommandsTest, HelpExamplesRun) {
  const ShownBlock examples = helpExamples();
  ASSERT_GE(examples.size(), 3u);
  runBlock(examples, "--help");
}

TEST(DocumentedCommandsTest, ReadmeHostIsTheExampleHost) {
  const std::string readme = fileText(README);
  const std::string host = fileText(SOURCE / "examples" / "host" / "host.cpp");
  ASSERT_FALSE(host.empty());
  EXPECT_NE(readme.find("```cpp\n" + host + "```\n"), std::string::npos)
      << "README.md's host program is not examples/host/host.cpp as it stands";
}

} // namespace
