#pragma once
// Ctrl-C during a layout: the handler only counts, the progress object reads
// the count at the algorithm's next report.
#include <csignal>

/// Counts SIGINT while it lives and restores the previous handling when it
/// ends. One at a time: the count is the process's only signal state.
class InterruptCounter {
public:
  InterruptCounter();
  InterruptCounter(const InterruptCounter &) = delete;
  InterruptCounter &operator=(const InterruptCounter &) = delete;
  ~InterruptCounter();

  /// Interrupts received so far (kept at 2 at most).
  const volatile std::sig_atomic_t &count() const;

private:
  struct sigaction previous_ {};
};
