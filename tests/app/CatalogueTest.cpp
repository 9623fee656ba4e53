// --list and --describe, as text for people and as JSON for programs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LayoutProgram.h"
#include "ScratchFolder.h"

namespace {

using Json = nlohmann::json;

// The order is part of the expectation: one test compares entry i with parameter i, another
// requires the names to appear in this sequence in the text. A name added in the middle also
// shifts the fixed indices 2, 3 and 6 used below, and the "9 parameters" in the expected heading
// is written out by hand.
const std::vector<std::string> DECLARED = {"3D layout",          "octtree",
                                           "edge weight",        "max iterations",
                                           "repulsion exponent", "attraction exponent",
                                           "gravitation factor", "skip nodes",
                                           "initial layout"};

// Checks that the run succeeded silently before handing back its output as JSON. The checks are
// non-fatal because gtest's ASSERT macros work only in functions returning void; after a failed
// run the parse is still tried, and it throws if the output is not valid JSON.
Json parsedJson(const std::vector<std::string> &args) {
  const ProgramResult result = runLayoutProgram(args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return Json::parse(result.out);
}

TEST(CatalogueTest, ListJsonHasEveryIdentityAnswer) {
  const Json list = parsedJson({"--list", "--json"});
  ASSERT_TRUE(list.is_array());
  // Looked up by name, so the test does not depend on where LinLog stands among the registered
  // plugins.
  const auto linlog = std::find_if(list.begin(), list.end(),
                                   [](const Json &entry) { return entry.at("name") == "LinLog"; });
  // Has to be fatal: the lines below dereference the iterator.
  ASSERT_NE(linlog, list.end());
  EXPECT_EQ(linlog->at("group"), "Force Directed");
  EXPECT_EQ(linlog->at("category"), "Layout");
  EXPECT_EQ(linlog->at("date"), "11/02/13");
  // JSON passes the info text on with its markup, while the plain listing turns the same "</br>"
  // into a line break.
  EXPECT_EQ(linlog->at("info"), "The LinLog layout algorithm</br>an energy model layout.");
  EXPECT_EQ(linlog->at("release"), "1.0");
  EXPECT_EQ(linlog->at("veltoRelease"), "4.3");
  EXPECT_EQ(linlog->at("icon"), ":/velto/gui/icons/32/plugin_algorithm.png");
  // Version parts are strings but the id is a number, and the JSON library does not treat "0" and
  // 0 as equal, so a change of type fails here too.
  EXPECT_EQ(linlog->at("major"), "1");
  EXPECT_EQ(linlog->at("minor"), "0");
  EXPECT_EQ(linlog->at("veltoMajor"), "4");
  EXPECT_EQ(linlog->at("veltoMinor"), "3");
  EXPECT_EQ(linlog->at("id"), 0);
  EXPECT_EQ(linlog->at("programmingLanguage"), "C++");
  EXPECT_TRUE(linlog->at("author").is_string());
  // The fourteen keys compared above and the author make 15, so a key added to the listing fails
  // here until it gets a check of its own.
  EXPECT_EQ(linlog->size(), 15u);
}

TEST(CatalogueTest, ListTextShowsIdentityWithoutHtml) {
  const ProgramResult result = runLayoutProgram({"--list"});
  EXPECT_EQ(result.status, 0);
  // One unbroken string pins the order of the lines and their indentation as well as the words.
  // The second info line starts with eight blanks, the width of "  info: ", so that it lines up
  // under the first.
  EXPECT_NE(result.out.find("LinLog\n  group: Force Directed\n  category: Layout\n"
                            "  info: The LinLog layout algorithm\n"
                            "        an energy model layout.\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("</br>"), std::string::npos);
}

TEST(CatalogueTest, DescribeJsonListsParametersInDeclaredOrder) {
  const Json parameters = parsedJson({"--describe", "LinLog", "--json"});
  // Fatal because indexing a const JSON array beyond its end is undefined behaviour.
  ASSERT_EQ(parameters.size(), DECLARED.size());
  for (std::size_t i = 0; i < DECLARED.size(); ++i) {
    EXPECT_EQ(parameters[i].at("name"), DECLARED[i]);
    EXPECT_EQ(parameters[i].at("direction"), "IN_PARAM");
    // rfind with position 0 can match only at the very start, which makes it a starts-with test;
    // the rest of the help page is left open.
    EXPECT_EQ(parameters[i].at("help").get<std::string>().rfind("<!DOCTYPE html><html><head>", 0),
              0u);
  }
  // Index 3 is "max iterations" in DECLARED; likewise 2 is "edge weight" and 6 is "gravitation
  // factor".
  const Json &iterations = parameters[3];
  EXPECT_EQ(iterations.at("type"), "unsigned integer");
  EXPECT_EQ(iterations.at("defaultValue"), "100");
  EXPECT_EQ(iterations.at("mandatory"), true);
  EXPECT_EQ(parameters[2].at("type"), "DoubleProperty");
  EXPECT_EQ(parameters[2].at("defaultValue"), "");
  EXPECT_EQ(parameters[2].at("mandatory"), false);
  EXPECT_EQ(parameters[6].at("type"), "float");
  EXPECT_EQ(parameters[6].at("defaultValue"), "0.05");
}

TEST(CatalogueTest, DescribeTextIsPlainAndInDeclaredOrder) {
  const ProgramResult result = runLayoutProgram({"--describe", "LinLog"});
  EXPECT_EQ(result.status, 0);
  const std::string &text = result.out;
  // Without "<" and ">" no tag can be left over, and without "&" no character entity.
  EXPECT_EQ(text.find_first_of("<>&"), std::string::npos) << text;
  EXPECT_EQ(
      text.rfind("LinLog (Layout, Force Directed): 9 parameters, set with -p \"NAME=VALUE\"; one "
                 "left out takes its default\n",
                 0),
      0u);
  // The leading line break ties the name to the start of a line, so the same words inside a help
  // sentence do not match. It works for the first parameter too, because the heading line stands
  // before it.
  EXPECT_NE(text.find("\nmax iterations\n"
                      "  unsigned integer, default 100\n"
                      "  type: unsigned integer\n"
                      "  default: 100\n"
                      "  This parameter allows to limit the number of iterations. The value of 0 "
                      "corresponds to a default value of 100.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nedge weight\n"
                      "  DoubleProperty, optional, none by default, set with --weight ATTR\n"
                      "  type: DoubleProperty\n"),
            std::string::npos);
  // Each name has to fill a line of its own and start further on than the one before it. Starting
  // from 0 is enough for the first name, since the heading pushes it to a later position.
  std::size_t previous = 0;
  for (const std::string &name : DECLARED) {
    const std::size_t at = text.find("\n" + name + "\n");
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, previous) << name;
    previous = at;
  }
}

TEST(CatalogueTest, ABrokenPluginIsReportedAndTheOthersStillLoad) {
  const ScratchFolder folder;
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the program looks for plugins.
  std::ofstream(folder.file("libbroken.so")) << "not a library";
  const ProgramResult loud = runLayoutProgram({"--list", "--plugins", folder.path().string()});
  EXPECT_EQ(loud.status, 0);
  // Only the start of the warning is compared because the reason after the colon is left open; the
  // count of line breaks below still holds it to a single line.
  EXPECT_EQ(loud.err.rfind("velto-layout: warning: plugin " + folder.file("libbroken.so") +
                               " not loaded: ",
                           0),
            0u)
      << loud.err;
  EXPECT_EQ(std::count(loud.err.begin(), loud.err.end(), '\n'), 1);
  EXPECT_NE(loud.out.find("LinLog\n"), std::string::npos);
  const ProgramResult quiet =
      runLayoutProgram({"--list", "-q", "--plugins", folder.path().string()});
  EXPECT_EQ(quiet.err, "");
  // Quiet mode may drop the warning but must not change the listing itself.
  EXPECT_EQ(quiet.out, loud.out);
}

// A second copy of a plugin registers a name already taken: the host's
// registry refuses it, and the tool says so as a warning of its own.
TEST(CatalogueTest, APluginNameRegisteredTwiceIsAWarningThatQuietSilences) {
  const ScratchFolder folder;
  // The path is built from the program's own location and includes the library's versioned file
  // name. If that name changes, copy_file throws and the test fails before the program is run.
  const std::filesystem::path plugin = std::filesystem::path(VELTO_LAYOUT_EXE).parent_path() /
                                       "../lib/velto/plugins/libveruvazuzovozad-4.3.0.so";
  std::filesystem::copy_file(plugin, folder.file("libcopy.so"));
  const ProgramResult loud = runLayoutProgram({"--list", "--plugins", folder.path().string()});
  EXPECT_EQ(loud.status, 0);
  // The whole of standard error is compared, so the duplicate may cause this one warning and
  // nothing else.
  EXPECT_EQ(loud.err, "velto-layout: warning: plugin " + folder.file("libcopy.so") +
                          ": a plugin named \"LinLog\" is already registered; the new one is "
                          "ignored\n");
  const ProgramResult quiet =
      runLayoutProgram({"--list", "-q", "--plugins", folder.path().string()});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, loud.out);
}

TEST(CatalogueTest, DescribeUnknownAlgorithmIsAUsageError) {
  const ProgramResult result = runLayoutProgram({"--describe", "Spring"});
  EXPECT_EQ(result.status, 2);
  // The order of the registered names is left open: the start of the message is fixed, and LinLog
  // is then searched for in its quotes.
  EXPECT_EQ(
      result.err.rfind("velto-layout: no algorithm \"Spring\" is registered (registered: ", 0), 0u)
      << result.err;
  EXPECT_NE(result.err.find("\"LinLog\""), std::string::npos);
  EXPECT_EQ(result.out, "");
}

// An algorithm name in another case, or with '_' for its blanks, is the one
// algorithm so named: described and run as if written as declared.
TEST(CatalogueTest, AlgorithmNamesInAnotherCaseAreTheAlgorithm) {
  EXPECT_EQ(runLayoutProgram({"--describe", "linlog_multilevel"}).out,
            runLayoutProgram({"--describe", "LinLog Multilevel"}).out);
  const std::string karate = VELTO_EXAMPLES_DIR "/karate.graphml";
  // No -o is given, so the layout arrives on standard output, where the two runs can be compared
  // byte for byte. That relies on runs without --seed repeating exactly.
  const ProgramResult typed = runLayoutProgram({karate, "-a", "LINLOG", "-q"});
  const ProgramResult declared = runLayoutProgram({karate, "-a", "LinLog", "-q"});
  EXPECT_EQ(typed.status, 0) << typed.err;
  EXPECT_EQ(typed.err, "");
  EXPECT_FALSE(typed.out.empty());
  EXPECT_EQ(typed.out, declared.out);
}

} // namespace
