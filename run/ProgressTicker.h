#pragma once
// The thread that keeps a progress display alive between the algorithm's reports.
#include <atomic>
#include <chrono>
#include <thread>

#include "InterruptCounter.h"
#include "TerminalProgress.h"

/// Calls `progress.tick()` every PERIOD and at once after each Ctrl-C press,
/// from its own thread, for as long as it lives. SIGINT is blocked on that
/// thread, so the handler always runs on one of the program's own threads.
class ProgressTicker {
public:
  static constexpr std::chrono::milliseconds PERIOD{100};

  ProgressTicker(TerminalProgress &progress, const InterruptCounter &interrupts);
  ProgressTicker(const ProgressTicker &) = delete;
  ProgressTicker &operator=(const ProgressTicker &) = delete;
  /// Stops and joins the thread; no tick happens after it returns.
  ~ProgressTicker();

private:
  void run();

  TerminalProgress &progress_;
  const InterruptCounter &interrupts_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
