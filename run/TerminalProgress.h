#pragma once
// Progress of a layout run on the standard error stream, and the user's
// Ctrl-C turned into the answers the algorithm understands.
#include <atomic>
#include <chrono>
#include <iosfwd>
#include <mutex>
#include <string>
#include <velto/PluginProgress.h>

#include "ProgressEstimate.h"

/// Shows the run as a bar redrawn in place (a terminal), as lines (a file or
/// pipe: the first report, a new percentage at most every 5 s, the last
/// step, and a line after 10 s without one) or not at all, and answers VLT_STOP after one
/// Ctrl-C press and VLT_CANCEL after two. Each press is acknowledged at once
/// by tick(), which a ProgressTicker calls from its own thread between
/// reports, so the bar's elapsed time runs on while the algorithm is silent.
/// Thread-safe: reports and ticks may come from different threads.
class TerminalProgress : public vlt::PluginProgress {
public:
  enum class Display { Bar, Lines, Silent };

  /// `presses` is read at every report and tick (an InterruptCounter's
  /// count); `frontEnd` names who speaks in the Ctrl-C acknowledgements
  /// ("velto-layout", "velto"); `label` starts every progress line, e.g. the
  /// algorithm's name; a bar is cut to `columns` characters when that is not
  /// 0, so it never wraps.
  TerminalProgress(std::ostream &out, Display display, const std::atomic<int> &presses,
                   std::string frontEnd, std::string label, unsigned columns = 0);

  vlt::ProgressState reportProgress(int step, int maxStep) override;
  vlt::ProgressState currentState() const override;
  void setErrorMessage(const std::string &text) override;
  std::string getErrorMessage() const override;

  /// Acknowledges new presses and redraws the bar with the time elapsed; a
  /// line display prints a line when nothing was printed for a while.
  void tick();
  /// Ends the bar's line, if a bar was drawn; call once when the run is over.
  void finish();
  /// The latest step and last step reported; 0 and 0 before any report.
  int lastStep() const;
  int lastMaxStep() const;

private:
  using Clock = std::chrono::steady_clock;
  void acknowledgePresses();
  /// Draws the bar or prints a line; a heartbeat line says when the next report is due.
  void show(Clock::time_point now, bool heartbeat);
  std::string barText(double elapsed) const;
  std::string lineText(double elapsed, bool heartbeat) const;
  std::string timingText(double elapsed, bool withNextReport) const;

  mutable std::mutex mutex_;
  std::ostream &out_;
  Display display_;
  const std::atomic<int> &presses_;
  std::string frontEnd_;
  std::string label_;
  unsigned columns_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
  ProgressEstimate estimate_;
  vlt::ProgressState state_ = vlt::VLT_CONTINUE;
  std::string error_;
  int step_ = 0;
  int maxStep_ = 0;
  int shownPercent_ = -1;
  int acknowledged_ = 0;
  bool barOpen_ = false;
};
