#pragma once
// Ctrl-C during a layout: the handler only counts presses and wakes whoever
// waits for them; the progress object answers the algorithm at its next report.
#include <atomic>
#include <chrono>
#include <csignal>

/// Counts SIGINT presses while it lives and restores the previous handling
/// when it ends. Signals that arrive within BURST of the press that was last
/// counted are the same press: `timeout -s INT` and a terminal both signal
/// the tool and its whole process group, which delivers one press as two or
/// three signals microseconds apart, while a person needs well over BURST to
/// press a second time. One at a time: the count is the process's only signal state.
class InterruptCounter {
public:
  static constexpr std::chrono::milliseconds BURST{300};
  /// Called from the handler with the count each counted press makes,
  /// before the count is changed; it must be async-signal-safe (it may end
  /// the process with _exit).
  using PressAction = void (*)(int presses);

  explicit InterruptCounter(PressAction onPress = nullptr);
  InterruptCounter(const InterruptCounter &) = delete;
  InterruptCounter &operator=(const InterruptCounter &) = delete;
  ~InterruptCounter();

  /// Presses counted so far (kept at 2 at most); read from any thread.
  const std::atomic<int> &presses() const;
  /// Waits until a press is counted or `timeout` has passed (or wake() is called).
  void waitForPress(std::chrono::milliseconds timeout) const;
  /// Ends a waitForPress now, so that a waiting thread can be joined at once.
  void wake() const;

private:
  struct sigaction previous_ {};
};
