#pragma once
// How long a run still takes and when its next progress report is due,
// from the reports seen so far.
#include <deque>
#include <optional>

/// Time left from the recent per-step times and their trend, so that a run
/// whose steps get slower or faster (as LinLog's do while its exponents
/// change) is not estimated from its early pace. The recent stretch grows
/// with the run, and a trend that does not fit its points is left out for
/// their mean pace, so that the estimate of a run that reports often
/// settles instead of following every fluctuation. A report whose last step
/// differs from the one before, or whose step goes back, starts a new phase
/// (an algorithm that works level by level): estimates then come from that
/// phase alone. O(1) per report.
class ProgressEstimate {
public:
  /// A report of `step` of `maxStep` at `seconds` since the run started.
  void record(double seconds, int step, int maxStep);
  /// Seconds until the phase's last step, once two points of the phase are
  /// known and the step is below the last one.
  std::optional<double> secondsLeft() const;
  /// Seconds from `now` until the next report is expected (negative when
  /// overdue), once one report has come.
  std::optional<double> nextReportIn(double now) const;
  /// Seconds between the last two reports (the first: since the start); 0 before any.
  double reportInterval() const { return reportInterval_; }
  /// Reports recorded so far.
  int reports() const { return reports_; }

private:
  struct Point {
    double seconds;
    int step;
  };
  /// Points at least MIN_SPACING apart, so that an algorithm that reports
  /// every step is measured over a useful stretch; the latest report is kept
  /// separately and always counts.
  std::deque<Point> kept_;
  Point latest_{0, 0};    ///< the latest report; the start before the first
  double phaseStart_ = 0; ///< when the phase began: the run's start, or its first report
  bool firstPhase_ = true;
  int maxStep_ = -1;
  int reports_ = 0;
  double reportInterval_ = 0;
};
