// Time left and the next report, from reports at given times: paces that
// change, totals that change, and algorithms that report every step.
#include <gtest/gtest.h>

#include <cmath>

#include "ProgressEstimate.h"

namespace {

/// Reports every `every` steps of `total`, step s taking `perStep(s)` seconds;
/// returns the estimate made at `at` and the true time left then.
template <typename PerStep>
std::pair<double, double> estimateAt(int total, int every, int at, PerStep perStep) {
  ProgressEstimate estimate;
  double seconds = 0, atSeconds = 0;
  for (int step = 1; step <= total; ++step) {
    seconds += perStep(step);
    if (step == at) atSeconds = seconds;
    if (step <= at && step % every == 0) estimate.record(seconds, step, total);
  }
  return {estimate.secondsLeft().value_or(-1), seconds - atSeconds};
}

TEST(ProgressEstimateTest, FollowsStepsThatGetSlowerOrFaster) {
  struct Case {
    const char *pace;
    double (*perStep)(int);
    double tolerance; // relative error allowed at 40 % of the run
  };
  const Case cases[] = {
      {"steady", [](int) { return 1.0; }, 1e-9},
      {"slower, linearly", [](int s) { return 1.0 + s / 10.0; }, 0.02},
      {"faster, linearly", [](int s) { return 11.0 - s / 10.0; }, 0.02},
      // A slow setup before the first step must not spoil the estimate.
      {"slow first step", [](int s) { return s == 1 ? 50.0 : 1.0; }, 0.05},
  };
  for (const Case &c : cases) {
    const auto [estimated, actual] = estimateAt(100, 10, 40, c.perStep);
    EXPECT_NEAR(estimated, actual, c.tolerance * actual + 1e-9) << c.pace;
  }
}

TEST(ProgressEstimateTest, NewTotalOrStepGoingBackStartsAPhase) {
  ProgressEstimate estimate;
  // A first level of 10 steps at 1 s each, then a second level of 100 steps at 0.1 s.
  for (int step = 1; step <= 10; ++step) estimate.record(step, step, 10);
  for (int step = 1; step <= 50; ++step) estimate.record(10 + 0.1 * step, step, 100);
  EXPECT_NEAR(*estimate.secondsLeft(), 5.0, 1e-6);
  // Same total, step back to 0: another level.
  estimate.record(20, 0, 100);
  EXPECT_FALSE(estimate.secondsLeft()); // nothing known of this level's pace yet
  estimate.record(22, 10, 100);
  EXPECT_NEAR(*estimate.secondsLeft(), 18.0, 1e-6);
}

TEST(ProgressEstimateTest, NextReportFromTheLastInterval) {
  ProgressEstimate estimate;
  EXPECT_FALSE(estimate.nextReportIn(1.0));
  estimate.record(4, 10, 100); // first report 4 s after the start
  EXPECT_NEAR(*estimate.nextReportIn(5), 3, 1e-9);
  estimate.record(10, 20, 100);
  EXPECT_NEAR(*estimate.nextReportIn(11), 5, 1e-9);
  EXPECT_NEAR(*estimate.nextReportIn(17), -1, 1e-9); // overdue
  EXPECT_FALSE(ProgressEstimate().secondsLeft());
}

} // namespace
