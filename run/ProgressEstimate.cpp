#include "ProgressEstimate.h"

#include <algorithm>
#include <vector>

namespace {
constexpr double MIN_SPACING = 0.2;
/// Points kept: the last four intervals cover 40 % of a run that reports
/// every tenth, recent enough to follow a change of pace.
constexpr std::size_t KEPT = 5;
/// The kept points span at least this share of the phase's time so far, so
/// that an algorithm that reports many times a second is measured over a
/// stretch that grows with the run, not over its last second.
constexpr double SPAN = 0.3;
/// The trend counts only when it explains this share of the variance of
/// the per-step times; noisier paces (a machine under load, levels of
/// different cost) are estimated from the stretch's mean pace, which settles.
constexpr double TREND_FIT = 0.8;
/// How far the trend may move the per-step time away from the latest one:
/// a trend fitted to few noisy points must not run away.
constexpr double TREND_LIMIT = 10;
} // namespace

void ProgressEstimate::record(double seconds, int step, int maxStep) {
  // Before the first report the latest point is the start, 0 s.
  reportInterval_ = seconds - latest_.seconds;
  ++reports_;
  if (maxStep != maxStep_ || step < latest_.step) {
    // A new phase: its pace says nothing about the previous one's. The run's
    // start begins the first phase, this report every later one.
    maxStep_ = maxStep;
    firstPhase_ = reports_ == 1;
    phaseStart_ = firstPhase_ ? 0 : seconds;
    kept_.clear();
  }
  latest_ = {seconds, step};
  const double spacing = std::max(MIN_SPACING, SPAN * (seconds - phaseStart_) / (KEPT - 1));
  if (kept_.empty() || (seconds - kept_.back().seconds >= spacing && step > kept_.back().step)) {
    kept_.push_back(latest_);
    if (kept_.size() > KEPT) kept_.pop_front();
  }
}

std::optional<double> ProgressEstimate::secondsLeft() const {
  if (kept_.empty() || latest_.step >= maxStep_) return std::nullopt;
  std::vector<Point> points(kept_.begin(), kept_.end());
  if (latest_.step > points.back().step) points.push_back(latest_);
  // The start counts only until a second report has come: the time before
  // the first one includes the algorithm's setup.
  if (points.size() == 1 && firstPhase_) points.insert(points.begin(), {0, 0});
  if (points.size() < 2 || points.back().step <= points.front().step) return std::nullopt;
  // Per-step time of each interval, at the interval's middle step.
  double sumW = 0, sumX = 0, sumY = 0, sumXX = 0, sumXY = 0, sumYY = 0;
  double lastPerStep = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double steps = points[i].step - points[i - 1].step;
    const double perStep = (points[i].seconds - points[i - 1].seconds) / steps;
    const double middle = (points[i].step + points[i - 1].step) / 2.0;
    sumW += steps;
    sumX += steps * middle;
    sumY += steps * perStep;
    sumXX += steps * middle * middle;
    sumXY += steps * middle * perStep;
    sumYY += steps * perStep * perStep;
    lastPerStep = perStep;
  }
  // Weighted least squares of per-step time against the step, where it
  // fits; otherwise the stretch's mean pace (with one interval, the latest).
  const double spread = sumW * sumXX - sumX * sumX;
  const double covariance = sumW * sumXY - sumX * sumY;
  const double variance = sumW * sumYY - sumY * sumY;
  const bool fits = points.size() > 2 && spread > 0 && variance > 0 &&
                    covariance * covariance >= TREND_FIT * spread * variance;
  const double slope = fits ? covariance / spread : 0;
  const double intercept = (sumY - slope * sumX) / sumW;
  const auto perStepAt = [&](double step) {
    if (slope == 0) return sumY / sumW;
    return std::clamp(intercept + slope * step, lastPerStep / TREND_LIMIT,
                      lastPerStep * TREND_LIMIT);
  };
  // The per-step time is linear in the step, so the trapezoid is exact.
  const double now = latest_.step, end = maxStep_;
  return std::max(0.0, (end - now) * (perStepAt(now) + perStepAt(end)) / 2);
}

std::optional<double> ProgressEstimate::nextReportIn(double now) const {
  if (reports_ == 0) return std::nullopt;
  return latest_.seconds + reportInterval_ - now;
}
