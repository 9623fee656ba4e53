#pragma once
// Progress of a layout run on the standard error stream, and the user's
// Ctrl-C turned into the answers the algorithm understands.
#include <chrono>
#include <csignal>
#include <iosfwd>
#include <string>
#include <velto/PluginProgress.h>

/// Shows each report as a redrawn bar (a terminal), as one line per new
/// percentage (a file or pipe) or not at all, and answers VLT_STOP after one
/// interrupt and VLT_CANCEL after two.
class TerminalProgress : public vlt::PluginProgress {
public:
  enum class Display { Bar, Lines, Silent };

  /// `interrupts` is read at every report (an InterruptCounter's count);
  /// `label` starts every line, e.g. the algorithm's name.
  TerminalProgress(std::ostream &out, Display display, const volatile std::sig_atomic_t &interrupts,
                   std::string label);

  vlt::ProgressState reportProgress(int step, int maxStep) override;
  vlt::ProgressState currentState() const override { return state_; }
  void setErrorMessage(const std::string &text) override { error_ = text; }
  std::string getErrorMessage() const override { return error_; }

  /// Ends the bar's line, if a bar was drawn; call once when the run is over.
  void finish();
  /// The latest step and last step reported; 0 and 0 before any report.
  int lastStep() const { return step_; }
  int lastMaxStep() const { return maxStep_; }

private:
  void show(int percent, double elapsedSeconds);

  std::ostream &out_;
  Display display_;
  const volatile std::sig_atomic_t &interrupts_;
  std::string label_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
  vlt::ProgressState state_ = vlt::VLT_CONTINUE;
  std::string error_;
  int step_ = 0;
  int maxStep_ = 0;
  int shownPercent_ = -1;
  bool barOpen_ = false;
};
