// The minimisers' control flow: the step-length search of one node, the
// progress protocol, the exponent schedule, and stopping or cancelling.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "EngineScene.h"
#include "LinLogLayout/LinLogLayoutInternals.h"

namespace {

using Access = LinLogLayoutInternals;

// Stands in for a minimiser's energy and direction. Its direction moves the
// node by (1, -2) per 1/32 step, so every trial position tells its multiple;
// each trial's energy comes from a script (worse than the start if unlisted).
struct ScriptedModel {
  static constexpr double START_ENERGY = 10;
  // Refers to the live layout, so that energy() can record what the search has written there by
  // the time it asks.
  const vlt::LayoutProperty &layout;
  vlt::Coord start;
  std::map<int, double> script;
  // Maps a multiple of the 1/32 step to the energy reported there.
  std::vector<int> tried;
  std::vector<vlt::Coord> left, entered, seenInLayout;
  bool measuredStart = false;

  // A step of m/32 along (32, -64) shifts x by exactly m, and these small whole numbers are exact
  // in a float, so the cast loses nothing.
  int multipleOf(const vlt::Coord &p) const { return static_cast<int>(p.x() - start.x()); }
  // The first call must be the measurement at the start position. Later calls read the last
  // entered position, so the search has to call enter() before it asks for a trial's energy.
  double energy(vlt::node u) {
    if (!measuredStart) {
      measuredStart = true;
      return START_ENERGY;
    }
    seenInLayout.push_back(layout.getNodeValue(u));
    const int multiple = multipleOf(entered.back());
    tried.push_back(multiple);
    const auto it = script.find(multiple);
    return it == script.end() ? START_ENERGY + 1 : it->second;
  }
  // dir[2] is left unwritten: the engine is set up in 2D, and the test expects z to stay 7.
  void direction(vlt::node, double *dir) {
    dir[0] = 32;
    dir[1] = -64;
  }
  void leave(vlt::node, const vlt::Coord &pos) { left.push_back(pos); }
  void enter(vlt::node, const vlt::Coord &pos) { entered.push_back(pos); }
};

// `tried` lists the expected multiples in order, and `move` is the multiple the node ends up
// displaced by, 0 if it stays.
struct SearchCase {
  const char *name;
  std::map<int, double> script;
  std::vector<int> tried;
  int move;
};
// gtest finds this overload by argument-dependent lookup and prints the name alone for a failing
// case.
void PrintTo(const SearchCase &c, std::ostream *out) { *out << c.name; }

// The bool tells whether the node is skipped; each script runs both ways and must yield the same
// trials.
class StepLengthSearch : public ::testing::TestWithParam<std::tuple<SearchCase, bool>> {};

TEST_P(StepLengthSearch, TriesMultiplesAndMovesByTheBest) {
  const auto &[c, skipped] = GetParam();
  EngineScene s;
  const vlt::Coord start(100, 200, 7);
  s.add(start.x(), start.y(), start.z());
  vlt::BooleanProperty skip(&s.graph, "skip");
  skip.setNodeValue(vlt::node(0), skipped);
  LinLogLayout engine(&s.graph, &s.progress);
  EngineArguments o;
  o.skip = &skip;
  ASSERT_TRUE(s.setUp(engine, o));
  // Aggregate initialisation follows the order of the fields, so a field added or moved in
  // ScriptedModel has to be matched here.
  ScriptedModel model{s.layout, start, c.script, {}, {}, {}, {}, false};
  Access::searchNodeStep(engine, vlt::node(0), model);

  EXPECT_EQ(model.tried, c.tried);
  // Stops the test on a mismatch, because the loop below indexes the recorded vectors by trial.
  // Equal counts also show that the search does not enter the final position: the model is left at
  // the last trial.
  ASSERT_EQ(model.entered.size(), c.tried.size());
  for (size_t i = 0; i < c.tried.size(); ++i) {
    const float m = static_cast<float>(c.tried[i]);
    EXPECT_EQ(model.entered[i], vlt::Coord(100 + m, 200 - 2 * m, 7)) << "trial " << i;
    // The tree side follows every trial; the layout only for a node that may move.
    EXPECT_EQ(model.left[i], i == 0 ? start : model.entered[i - 1]) << "trial " << i;
    EXPECT_EQ(model.seenInLayout[i], skipped ? start : model.entered[i]) << "trial " << i;
  }
  // The final position comes from `move`, not from the last trial: LateImprovement tries 1 last
  // but moves by 2, to (102, 196, 7).
  const float m = static_cast<float>(c.move);
  EXPECT_EQ(s.layout.getNodeValue(vlt::node(0)),
            skipped ? start : vlt::Coord(100 + m, 200 - 2 * m, 7));
}

// Comparisons with NaN are false, so a trial with this energy cannot count as lower than the best.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The scripts spell out the search: start at 32 and halve until a trial fails to improve on a best
// already found, or 1 is reached. If 32 is still the best, try 64 and then 128. In
// GrowthEndsWhen64IsWorse the energy 9.5 beats the start's 10 but not the 9 found at 32, so 128 is
// not tried.
INSTANTIATE_TEST_SUITE_P(
    Engine, StepLengthSearch,
    ::testing::Combine(
        ::testing::Values(
            SearchCase{"NoImprovement", {}, {32, 16, 8, 4, 2, 1}, 0},
            SearchCase{"TieIsNoImprovement", {{32, 10}, {1, 10}}, {32, 16, 8, 4, 2, 1}, 0},
            SearchCase{"NaNIsNoImprovement", {{32, NaN}, {16, NaN}}, {32, 16, 8, 4, 2, 1}, 0},
            SearchCase{"GrowsTo128", {{32, 9}, {64, 8}, {128, 7}}, {32, 16, 64, 128}, 128},
            SearchCase{"NeverGrowsBeyond128",
                       {{32, 9}, {64, 8}, {128, 7}, {256, 6}},
                       {32, 16, 64, 128},
                       128},
            SearchCase{"GrowthEndsWhen64IsWorse", {{32, 9}, {64, 9.5}}, {32, 16, 64}, 32},
            SearchCase{"HalvesWhileImproving", {{16, 9}, {8, 8}}, {32, 16, 8, 4}, 8},
            SearchCase{"EveryHalvingImproves",
                       {{32, 9}, {16, 8}, {8, 7}, {4, 6}, {2, 5}, {1, 4}},
                       {32, 16, 8, 4, 2, 1},
                       1},
            SearchCase{"HalvedFromTheTopNoGrowth", {{32, 9}, {16, 8}}, {32, 16, 8}, 16},
            SearchCase{"LateImprovement", {{2, 9}}, {32, 16, 8, 4, 2, 1}, 2}),
        ::testing::Bool()),
    [](const auto &info) {
      // Test names must be unique, and each script appears twice.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Skipped" : "");
    });

// A three-node path; with repulsion exponent 1 no exponent schedule applies,
// so the first k iterations of any run are the same.
void addPath(EngineScene &s) {
  s.add(0, 0);
  s.add(10, 3);
  s.add(20, -4);
  s.link(0, 1);
  s.link(1, 2);
}

struct ProgressCase {
  unsigned iterations;
  std::vector<int> steps;
};

// For 1000 iterations the percentage is step / 10 rounded down, so ten steps in a row share one:
// 100 to 109 are all at 10 percent. Steps 1 to 9 are at 0 percent, also a multiple of ten, and the
// count starts at 1 because there is no step 0.
std::vector<int> stepsFor1000() {
  std::vector<int> steps;
  for (int hundred = 0; hundred < 1000; hundred += 100)
    for (int i = hundred == 0 ? 1 : 0; i < 10; ++i) steps.push_back(hundred + i);
  steps.push_back(1000);
  return steps;
}

TEST(Progress, ReportsAfterIterationsWhosePercentageIsAMultipleOfTen) {
  // With 7 iterations the percentages are 14, 28, 42, 57, 71, 85 and 100, so only the last step
  // reports.
  const ProgressCase cases[] = {
      {100, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {1000, stepsFor1000()},
      {7, {7}},
  };
  for (const ProgressCase &c : cases) {
    EngineScene s;
    addPath(s);
    EngineArguments o;
    o.iterations = c.iterations;
    EXPECT_TRUE(s.run(o));
    std::vector<int> steps;
    for (auto [step, maxStep] : s.progress.reports()) {
      steps.push_back(step);
      EXPECT_EQ(maxStep, static_cast<int>(c.iterations));
    }
    EXPECT_EQ(steps, c.steps) << c.iterations << " iterations";
  }
}

// With 50 iterations report k follows step 5k, so stopAtReport 6 means step 30 and 7 means step
// 35. Repulsion 0 is raised by 0.9 and attraction by 1.1; at step 35 two thirds of that remain,
// 0.6 and 1.1 * 2 / 3. Both offsets scale with 1 minus the repulsion: at 0.5 they are 0.45 and
// 0.55, giving 0.95 and 1.55.
struct ExponentCase {
  const char *name;
  unsigned iterations;
  double repulsion, attraction;
  unsigned stopAtReport; // 0: run to the end
  double repuExponent, attrExponent;
};
void PrintTo(const ExponentCase &c, std::ostream *out) { *out << c.name; }

class ExponentSchedule : public ::testing::TestWithParam<ExponentCase> {};

// The exponents a run leaves behind are those of its last iteration.
TEST_P(ExponentSchedule, ExponentsOfTheLastIteration) {
  const ExponentCase &c = GetParam();
  EngineScene s;
  addPath(s);
  // Stopping midway makes the raised exponents visible, since a complete run ends on the user's
  // values. A stop still counts as success, so startAlgo returns true.
  if (c.stopAtReport != 0) s.progress.answerAt(c.stopAtReport, vlt::VLT_STOP);
  LinLogLayout engine(&s.graph, &s.progress);
  EngineArguments o;
  o.iterations = c.iterations;
  o.repulsion = c.repulsion;
  o.attraction = c.attraction;
  ASSERT_TRUE(s.setUp(engine, o));
  EXPECT_TRUE(engine.startAlgo());
  EXPECT_NEAR(Access::repuExponent(engine), c.repuExponent, 1e-12);
  EXPECT_NEAR(Access::attrExponent(engine), c.attrExponent, 1e-12);
}

// With 50 iterations reports come after every fifth one; with 49 after
// iterations 5, 10, 15, ... as well.
INSTANTIATE_TEST_SUITE_P(
    Engine, ExponentSchedule,
    ::testing::Values(ExponentCase{"FortyNineIterationsHaveNoSchedule", 49, 0, 1, 1, 0, 1},
                      ExponentCase{"FiftyIterationsRaiseBoth", 50, 0, 1, 1, 0.9, 2.1},
                      ExponentCase{"RaisedUpToSixTenths", 50, 0, 1, 6, 0.9, 2.1},
                      ExponentCase{"RelaxingAtSevenTenths", 50, 0, 1, 7, 0.6, 1 + 1.1 * 2 / 3},
                      ExponentCase{"OffsetsFollowRepulsion", 50, 0.5, 1, 1, 0.95, 1.55},
                      ExponentCase{"RepulsionOneHasNoSchedule", 50, 1, 2, 1, 1, 2},
                      ExponentCase{"CompleteRunEndsOnUserValues", 50, 0, 1, 0, 0, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// `answer` is what the progress object replies at its first report, and `result` what the run must
// then return.
struct InterruptCase {
  const char *name;
  bool octree;
  vlt::ProgressState answer;
  bool result;
};
void PrintTo(const InterruptCase &c, std::ostream *out) { *out << c.name; }

class Interrupt : public ::testing::TestWithParam<InterruptCase> {};

// Stopped or cancelled after iteration 10 of 100, the layout holds the
// positions of a complete 10-iteration run; only a cancel fails the run.
TEST_P(Interrupt, KeepsPositionsReachedAndReleasesTheTree) {
  const InterruptCase &c = GetParam();
  EngineArguments o;
  o.octree = c.octree;
  // Repulsion exponent 1 rules out the schedule. With the default 0 it would apply to the
  // 100-iteration run but not to the 10-iteration reference, and the two could differ.
  o.repulsion = 1;
  o.attraction = 3;
  EngineScene reference;
  addPath(reference);
  o.iterations = 10;
  ASSERT_TRUE(reference.run(o));

  EngineScene s;
  addPath(s);
  // With 100 iterations the first report follows step 10, the length of the reference run.
  s.progress.answerAt(1, c.answer);
  o.iterations = 100;
  EXPECT_EQ(s.run(o), c.result);
  EXPECT_EQ(s.progress.reports().size(), 1u);
  EXPECT_EQ(s.positions(), reference.positions());
  // Without this check the comparison would also hold if neither run had moved anything.
  EXPECT_NE(s.positions()[0], vlt::Coord(0, 0));
  // Both engines are gone by now, so tree memory still in use would mean that an interrupted or
  // complete run had kept it.
  EXPECT_EQ(OctTree::arenaBytesInUse(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Interrupt,
    ::testing::Values(InterruptCase{"ExactStop", false, vlt::VLT_STOP, true},
                      InterruptCase{"ExactCancel", false, vlt::VLT_CANCEL, false},
                      InterruptCase{"OctTreeStop", true, vlt::VLT_STOP, true},
                      InterruptCase{"OctTreeCancel", true, vlt::VLT_CANCEL, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Progress, RunsWithoutAProgressObject) {
  EngineScene s;
  addPath(s);
  const auto start = s.positions();
  LinLogLayout engine(&s.graph, nullptr);
  EngineArguments o;
  // With 20 iterations every even step is a report step, so the engine meets the null progress
  // pointer repeatedly.
  o.iterations = 20;
  ASSERT_TRUE(s.setUp(engine, o));
  EXPECT_TRUE(engine.startAlgo());
  EXPECT_NE(s.positions(), start);
}

// The percentage is taken in 64 bits: 100 * step overflows an int from
// step 21474837 on.
TEST(Progress, PercentageOfLargeIterationCounts) {
  // For 2147483647 iterations, step 21474837 gives 2147483700 / 2147483647, which is 1 percent and
  // no report. Step 214748365 is the first to reach 10 percent, and the step before the last is
  // still at 99.
  const int most = std::numeric_limits<int>::max();
  const struct {
    int step, iterations;
    bool reported;
  } cases[] = {{1, most, true},
               {21474837, most, false},
               {214748365, most, true},
               {1073741824, most, true},
               {most - 1, most, false},
               {most, most, true},
               {30000000, 30000000, true},
               {29999999, 30000000, false}};
  for (const auto &c : cases)
    EXPECT_EQ(Access::isReportStep(c.step, c.iterations), c.reported)
        << c.step << " of " << c.iterations;
}

// An iteration count beyond an int runs as many iterations as an int holds
// (rather than wrapping to a negative count and running none).
TEST(Progress, IterationCountBeyondAnInt) {
  EngineScene s;
  addPath(s);
  // Step 1 is at 0 percent and reports, so the stop ends the run after one iteration instead of
  // over two billion.
  s.progress.answerAt(1, vlt::VLT_STOP);
  EngineArguments o;
  o.iterations = 4'000'000'000u;
  EXPECT_TRUE(s.run(o));
  ASSERT_EQ(s.progress.reports().size(), 1u);
  // The reported maximum shows the count that was used: the largest int, where a plain 32-bit
  // conversion of 4000000000 would give -294967296.
  EXPECT_EQ(s.progress.reports()[0], std::make_pair(1, std::numeric_limits<int>::max()));
}

} // namespace
