#pragma once
// The progress object of a layout that runs on a worker thread while the
// Python thread that asked for it waits.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>
#include <velto/PluginProgress.h>

class ArrayLayoutRun;

/// Hands each report of the worker's algorithm over to the waiting Python
/// thread, which shows it (and, when asked to answer, calls the user's
/// callback and answers before the algorithm goes on). The answer is
/// VLT_STOP after one Ctrl-C press or a callback's "no", VLT_CANCEL after
/// two presses, a failed callback or once the Python thread has given up
/// waiting: an abandoned run ends at its next report and touches nothing of
/// Python's. Thread-safe: one worker reports, one Python thread waits.
class RelayedProgress : public vlt::PluginProgress {
public:
  /// One report as the Python thread receives it.
  struct Report {
    int step = 0;
    int steps = 0;
    bool withPositions = false; ///< positions holds what the algorithm wrote so far
    std::vector<float> positions;
  };
  enum class Event { Report, Question, Done, Nothing };

  /// `presses` is an InterruptCounter's count, read while the Python thread
  /// waits; with `answered`, every report waits for answer(); positions go
  /// with a question every `positionsEvery` steps (0: never), read from `run`.
  RelayedProgress(const std::atomic<int> &presses, bool answered, int positionsEvery,
                  const ArrayLayoutRun &run);

  vlt::ProgressState reportProgress(int step, int maxStep) override;
  vlt::ProgressState currentState() const override;
  void setErrorMessage(const std::string &text) override;
  std::string getErrorMessage() const override;
  /// Worker: the run is over.
  void finish();
  /// Whether the algorithm has reported progress at all.
  bool reported() const;

  /// Python thread: waits up to `timeout` for a report (Report), a report
  /// that waits for answer() (Question) or the end of the run (Done); the
  /// latest report is put into `report`.
  Event wait(std::chrono::milliseconds timeout, Report &report);
  /// Python thread: the answer to the pending question; `goOn` false stops
  /// the run, `failed` cancels it (the callback raised).
  void answer(bool goOn, bool failed = false);
  /// Python thread: stops waiting for good; the run is cancelled at its next report.
  void abandon();

private:
  vlt::ProgressState stateLocked() const;
  bool positionsDue(int step) const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  const std::atomic<int> &presses_;
  const bool answered_;
  const int positionsEvery_;
  const ArrayLayoutRun &run_;
  Report latest_;
  std::vector<float> handed_; ///< the positions last handed over, to tell unchanged ones
  int handedStep_ = 0;
  unsigned reports_ = 0;
  unsigned shown_ = 0;
  bool question_ = false;
  bool stopped_ = false;
  bool cancelled_ = false;
  bool abandoned_ = false;
  bool done_ = false;
  vlt::ProgressState state_ = vlt::VLT_CONTINUE;
  std::string error_;
};
