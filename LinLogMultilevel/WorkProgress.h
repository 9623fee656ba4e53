#pragma once
// Progress of a multilevel run, in shares of its planned work.
#include <velto/PluginProgress.h>

namespace linlog {

/// Turns work done (node-iterations of every level) into reports of
/// `steps` steps, so that the host's percentage and time left follow the
/// time spent, whichever level runs. Reports at every call, so a stop or a
/// cancel is seen within one iteration of the level that runs.
class WorkProgress {
public:
  static constexpr int steps = 1000;

  /// `progress` may be null (nothing is reported, nothing stops).
  WorkProgress(vlt::PluginProgress *progress, double plannedWork);

  /// Adds `work` to the work done and reports; false when the host asked to stop or cancel.
  bool advance(double work);
  /// Reports the last step, once the run is complete (a stopped run does not).
  void finish();
  /// True when the host's latest answer was a cancel.
  bool cancelled() const;

private:
  bool report(double done);

  vlt::PluginProgress *progress_;
  double planned_;
  double done_ = 0;
  int lastStep_ = 0;
};

} // namespace linlog
