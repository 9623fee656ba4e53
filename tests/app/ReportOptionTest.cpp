// --report, --groups, --size-by and -o NAME.html as a user runs them: the
// report's JSON schema, its numbers on layouts with known answers (kept in
// place with --init and every node skipped), and refusals before the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "LayoutProgram.h"
#include "ScratchFolder.h"

namespace {

const std::string FOOTBALL = VELTO_EXAMPLES_DIR "/football.graphml";

/// Node-link JSON of two 5-cliques, "left" around (0, 0) and "right" around
/// (far, 0), or with far = 0 and spread = 0 every node on one point. Every
/// node is pinned, so that with --init --skip pinned the layout stays as given.
std::string twoCliques(double far, double spread) {
  nlohmann::json graph = {
      {"directed", false}, {"nodes", nlohmann::json::array()}, {"links", nlohmann::json::array()}};
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 5; ++i) {
      const std::string id = (side ? "r" : "l") + std::to_string(i);
      graph["nodes"].push_back({{"id", id},
                                {"x", side * far + spread * std::cos(i * 1.2566370614359172)},
                                {"y", spread * std::sin(i * 1.2566370614359172)},
                                {"pinned", 1},
                                {"team", side ? "right" : "left"}});
      for (int j = 0; j < i; ++j)
        graph["links"].push_back(
            {{"source", id}, {"target", (side ? "r" : "l") + std::to_string(j)}});
    }
  return graph.dump();
}

std::string writeGraph(const ScratchFolder &folder, const std::string &json) {
  const std::string path = folder.file("graph.json");
  std::ofstream(path) << json;
  return path;
}

nlohmann::json reportOf(const std::string &input, const ScratchFolder &folder,
                        std::vector<std::string> extra = {}) {
  std::vector<std::string> args{input,      "-a",
                                "LinLog",   "--init",
                                "--skip",   "pinned",
                                "-o",       folder.file("out.csv"),
                                "--report", folder.file("report.json")};
  args.insert(args.end(), extra.begin(), extra.end());
  const ProgramResult result = runLayoutProgram(args);
  EXPECT_EQ(result.status, 0) << result.err;
  return nlohmann::json::parse(fileText(folder.file("report.json")));
}

TEST(Report, FarApartGroupsHaveASilhouetteNearOne) {
  const ScratchFolder folder;
  const nlohmann::json report =
      reportOf(writeGraph(folder, twoCliques(1000, 1)), folder, {"--groups", "team"});
  const nlohmann::json &groups = report["groups"];
  EXPECT_GT(groups["silhouette"].get<double>(), 0.99);
  EXPECT_EQ(groups["silhouetteMethod"], "exact");
  EXPECT_EQ(groups["count"], 2);
  for (const auto &group : groups["list"]) {
    EXPECT_EQ(group["size"], 5);
    EXPECT_NEAR(group["radius"].get<double>(), 1.0, 1e-4); // positions are floats
    EXPECT_NEAR(group["nearestDistance"].get<double>(), 1000.0, 1e-3);
  }
  EXPECT_EQ(groups["list"][0]["nearest"], "right");
  EXPECT_EQ(report["sharedPositions"]["nodes"], 0);
  EXPECT_NEAR(report["edgeLengths"]["max"].get<double>(), 2 * std::sin(1.2566370614359172), 1e-4);
}

TEST(Report, EveryNodeOnOnePointSharesIt) {
  const ScratchFolder folder;
  const nlohmann::json report =
      reportOf(writeGraph(folder, twoCliques(0, 0)), folder, {"--groups", "team"});
  EXPECT_EQ(report["sharedPositions"]["nodes"], 10);
  EXPECT_EQ(report["sharedPositions"]["positions"], 1);
  EXPECT_EQ(report["sharedPositions"]["largest"], 10);
  EXPECT_EQ(report["sharedPositions"]["largestAt"], nlohmann::json::array({0.0, 0.0}));
  EXPECT_EQ(report["edgeLengths"]["max"], 0.0);
  EXPECT_EQ(report["groups"]["silhouette"], 0.0); // no distances at all: nothing came apart
  EXPECT_TRUE(std::isfinite(report["energy"]["total"].get<double>()));
}

// The JSON file's schema: every field, its type, in every report.
TEST(Report, JsonSchema) {
  const ScratchFolder folder;
  const nlohmann::json report =
      reportOf(writeGraph(folder, twoCliques(50, 3)), folder, {"--groups", "team", "--seed", "7"});
  using T = nlohmann::json::value_t;
  const std::vector<std::pair<std::string, std::vector<T>>> fields = {
      {"/input", {T::string}},
      {"/algorithm", {T::string}},
      {"/parameters", {T::object}},
      {"/parameters/max iterations", {T::number_unsigned}},
      {"/parameters/gravitation factor", {T::number_float}},
      {"/parameters/3D layout", {T::boolean}},
      {"/parameters/skip nodes", {T::string}},
      {"/parameters/edge weight", {T::null}},
      {"/seed", {T::number_unsigned}},
      {"/graph/nodes", {T::number_unsigned}},
      {"/graph/edges", {T::number_unsigned}},
      {"/graph/directed", {T::boolean}},
      {"/graph/dimensions", {T::number_unsigned}},
      {"/run/seconds", {T::number_float}},
      {"/run/progressStep", {T::number_integer, T::number_unsigned}},
      {"/run/progressSteps", {T::number_integer, T::number_unsigned}},
      {"/run/stopped", {T::boolean}},
      {"/nonFiniteCoordinates", {T::number_unsigned}},
      {"/energy/total", {T::number_float}},
      {"/energy/attraction", {T::number_float}},
      {"/energy/repulsion", {T::number_float}},
      {"/energy/gravitation", {T::number_float}},
      {"/energy/exact", {T::boolean}},
      {"/energy/attractionExponent", {T::number_float}},
      {"/energy/repulsionExponent", {T::number_float}},
      {"/energy/gravitationFactor", {T::number_float}},
      {"/energy/modelFrom", {T::string}},
      {"/edgeLengths/count", {T::number_unsigned}},
      {"/edgeLengths/selfLoops", {T::number_unsigned}},
      {"/edgeLengths/min", {T::number_float}},
      {"/edgeLengths/median", {T::number_float}},
      {"/edgeLengths/mean", {T::number_float}},
      {"/edgeLengths/max", {T::number_float}},
      {"/sharedPositions/nodes", {T::number_unsigned}},
      {"/sharedPositions/positions", {T::number_unsigned}},
      {"/sharedPositions/largest", {T::number_unsigned}},
      {"/sharedPositions/largestAt", {T::null, T::array}},
      {"/groups/attribute", {T::string}},
      {"/groups/silhouette", {T::number_float, T::null}},
      {"/groups/silhouetteMethod", {T::string}},
      {"/groups/silhouetteNodes", {T::number_unsigned}},
      {"/groups/nodesWithoutValue", {T::number_unsigned}},
      {"/groups/count", {T::number_unsigned}},
      {"/groups/list", {T::array}},
      {"/groups/list/0/value", {T::string}},
      {"/groups/list/0/size", {T::number_unsigned}},
      {"/groups/list/0/radius", {T::number_float}},
      {"/groups/list/0/nearest", {T::string, T::null}},
      {"/groups/list/0/nearestDistance", {T::number_float, T::null}},
      {"/reportSeconds", {T::number_float}},
  };
  for (const auto &[pointer, types] : fields) {
    const nlohmann::json::json_pointer at(pointer);
    ASSERT_TRUE(report.contains(at)) << pointer;
    EXPECT_NE(std::find(types.begin(), types.end(), report[at].type()), types.end())
        << pointer << " is " << report[at].type_name();
  }
  EXPECT_EQ(report["algorithm"], "LinLog");
  EXPECT_EQ(report["seed"], 7);
  EXPECT_EQ(report["energy"]["modelFrom"], "run");
  EXPECT_EQ(report["parameters"]["skip nodes"], "node attribute pinned");
  EXPECT_EQ(report["run"]["progressStep"], report["run"]["progressSteps"]);
}

// The text was asked for, so -q does not hold it back unless a JSON file takes the report.
TEST(Report, TextOnStandardErrorEvenWithQuiet) {
  const ProgramResult result = runLayoutProgram(
      {FOOTBALL, "-a", "LinLog", "-q", "--report", "--groups", "value", "-o", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char *line :
       {"layout report\n", "  algorithm       LinLog (3D layout=false", "  LinLog energy   ",
        "  edge lengths    min ", "  silhouette      0.", "12 groups", "(exact over 115 nodes"})
    EXPECT_NE(result.err.find(line), std::string::npos) << line << " in\n" << result.err;
  const ScratchFolder folder;
  const ProgramResult quiet = runLayoutProgram(
      {FOOTBALL, "-q", "--report", folder.file("r.json"), "-o", folder.file("out.csv")});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

// The time line counts the algorithm's progress steps, which are iterations
// for LinLog but shares of the planned work for LinLog Multilevel.
TEST(Report, TimeLineCountsProgressSteps) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"LinLog", ", progress 100 of 100 steps\n"},
      {"LinLog Multilevel", ", progress 1000 of 1000 steps\n"}};
  for (const auto &[algorithm, ending] : cases) {
    const ProgramResult result =
        runLayoutProgram({FOOTBALL, "-a", algorithm, "-q", "--report", "-o", "-"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::size_t start = result.err.find("\n  time            ");
    ASSERT_NE(start, std::string::npos) << result.err;
    const std::string line = result.err.substr(start + 1, result.err.find('\n', start + 1) - start);
    EXPECT_TRUE(line.ends_with(" s" + ending)) << algorithm << ": " << line;
  }
}

// LinLog Multilevel accounts for its time phase by phase (the levels from
// the coarsest to the finest), and the phases together take the run's time;
// LinLog keeps no such account. The reading of the input is timed beside it.
TEST(Report, PhasesAddUpToTheRunTime) {
  const ScratchFolder folder;
  for (const char *algorithm : {"LinLog Multilevel", "LinLog"}) {
    const ProgramResult result =
        runLayoutProgram({FOOTBALL, "-a", algorithm, "-q", "-o", folder.file("out.csv"), "--report",
                          folder.file("report.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(fileText(folder.file("report.json")));
    const nlohmann::json &reading = report["reading"];
    EXPECT_EQ(reading["bytes"].get<std::uintmax_t>(), std::filesystem::file_size(FOOTBALL));
    EXPECT_GT(reading["seconds"].get<double>(), 0);
    EXPECT_NEAR(reading["megabytesPerSecond"].get<double>(),
                1e-6 * reading["bytes"].get<double>() / reading["seconds"].get<double>(), 1e-6);
    const nlohmann::json &run = report["run"];
    ASSERT_TRUE(run["phases"].is_array()) << algorithm;
    if (std::string(algorithm) == "LinLog") {
      EXPECT_TRUE(run["phases"].empty());
      continue;
    }
    std::vector<std::string> names;
    double sum = 0;
    for (const nlohmann::json &phase : run["phases"]) {
      names.push_back(phase["name"]);
      EXPECT_GE(phase["seconds"].get<double>(), 0) << names.back();
      sum += phase["seconds"].get<double>();
    }
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "random start");
    EXPECT_EQ(names[1], "coarsening");
    EXPECT_EQ(names[2], "coarsest layout");
    EXPECT_EQ(names[names.size() - 2], "level 0");
    EXPECT_EQ(names.back(), "writing positions");
    EXPECT_EQ(run["phases"][names.size() - 2]["nodes"], 115);
    EXPECT_EQ(run["phases"][names.size() - 2]["edges"], 613);
    EXPECT_GT(run["phases"][names.size() - 2]["iterations"].get<unsigned>(), 0u);
    const double seconds = run["seconds"].get<double>();
    EXPECT_LE(sum, seconds);
    EXPECT_NEAR(sum, seconds, 0.05 * seconds + 0.002);
  }
}

struct RefusalCase {
  const char *what;
  std::vector<std::string> args; ///< after INPUT
  std::string message;           ///< after "velto-layout: "
};

class ReportRefusalTest : public testing::TestWithParam<RefusalCase> {};

// Mistakes are found before the run and nothing is written.
TEST_P(ReportRefusalTest, RefusedBeforeTheRun) {
  const ScratchFolder folder;
  std::vector<std::string> args{FOOTBALL, "-o", folder.file("out.csv")};
  for (const std::string &arg : GetParam().args)
    args.push_back(arg.starts_with("FOLDER/") ? folder.file(arg.substr(7)) : arg);
  const ProgramResult result = runLayoutProgram(args);
  if (result.err.find("has no HTML view") != std::string::npos)
    GTEST_SKIP() << "this build has no HTML view";
  EXPECT_EQ(result.status, 2);
  std::string message = GetParam().message;
  for (auto at = message.find("FOLDER/"); at != std::string::npos; at = message.find("FOLDER/"))
    message.replace(at, 7, folder.path().string() + "/");
  EXPECT_EQ(result.err, "velto-layout: " + message + "\n");
  EXPECT_TRUE(folder.fileNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportRefusalTest,
    testing::Values(
        RefusalCase{"ReportFileNotJson",
                    {"--report", "report.txt"},
                    "--report FILE must end in .json, not \"report.txt\" (the input goes before "
                    "--report)"},
        RefusalCase{"ReportFolderMissing",
                    {"--report", "FOLDER/no/report.json"},
                    "output \"FOLDER/no/report.json\": no folder FOLDER/no"},
        RefusalCase{"NoGroupsAttribute",
                    {"--report", "--groups", "conference"},
                    FOOTBALL + ": no node attribute \"conference\" for --groups (node "
                               "attributes: label, value)"},
        RefusalCase{"GroupsWithoutReport",
                    {"--groups", "value"},
                    "--groups goes with --report or an HTML output (-o NAME.html)"},
        RefusalCase{"SizeByWithoutPage",
                    {"--size-by", "value"},
                    "--size-by goes with --no-overlap, a picture or an HTML output (-o "
                    "NAME.png, .svg, .pdf or .html)"},
        RefusalCase{
            "LabelsAllWithoutLabels", {"--labels-all"}, "--labels-all goes with --labels ATTR"},
        RefusalCase{"SizeByText",
                    {"-o", "FOLDER/page.html", "--size-by", "label"},
                    FOOTBALL + ": node attribute \"label\" for --size-by is not numeric"}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.what); });

// A node id that closes the script element must stay inside the page's data.
TEST(HtmlView, DataCannotCloseItsScriptElement) {
  const ScratchFolder folder;
  const std::string input =
      writeGraph(folder, R"({"nodes": [{"id": "</script><script>alert(1)</script>"}, {"id": "b"}],
                  "links": [{"source": "b", "target": "</script><script>alert(1)</script>"}]})");
  const ProgramResult result = runLayoutProgram({input, "-q", "-o", folder.file("page.html")});
  if (result.status == 2 && result.err.find("has no HTML view") != std::string::npos)
    GTEST_SKIP() << "this build has no HTML view";
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string page = fileText(folder.file("page.html"));
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_EQ(page.find("@VELTO_DATA@"), std::string::npos);
  EXPECT_EQ(page.find("alert(1)</script>"), std::string::npos);
  EXPECT_NE(page.find("\\u003c/script>\\u003cscript>alert(1)\\u003c/script>"), std::string::npos);
}

} // namespace
