#pragma once
// Progress of a multilevel run, in shares of its planned work.
#include <atomic>
#include <thread>
#include <velto/PluginProgress.h>

namespace linlog {

/// Turns work done (node-iterations of every level) into reports of
/// `steps` steps, so that the host's percentage and time left follow the
/// time spent, whichever level runs. Only the thread that made it speaks to
/// the host (a front end may check for an interrupt there): it reports at
/// every call, so a stop or a cancel is seen within one iteration of the
/// level that runs; other threads (concurrent starts) add their work to a
/// shared counter that its next report includes, and learn of a stop from
/// a shared flag.
class WorkProgress {
public:
  static constexpr int steps = 1000;

  /// `progress` may be null (nothing is reported, nothing stops).
  WorkProgress(vlt::PluginProgress *progress, double plannedWork);

  /// Adds `work` to the work done and, on the thread that made this object,
  /// reports; false once the host asked to stop or cancel. Safe on any thread.
  bool advance(double work);
  /// Reports the last step, once the run is complete (a stopped run does not).
  void finish();
  /// True once the host asked to stop or cancel; safe on any thread.
  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }
  /// True when the host's latest answer was a cancel; on the reporting thread only.
  bool cancelled() const;

private:
  bool report();

  vlt::PluginProgress *progress_;
  std::thread::id reporter_;
  double planned_;
  double done_ = 0;
  std::atomic<double> shared_ = 0;
  std::atomic<bool> stopped_ = false;
  int lastStep_ = 0;
};

} // namespace linlog
