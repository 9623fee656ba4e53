#include "WorkProgress.h"

#include <algorithm>

namespace linlog {

WorkProgress::WorkProgress(vlt::PluginProgress *progress, double plannedWork)
    : progress_(progress), planned_(plannedWork > 0 ? plannedWork : 1) {}

bool WorkProgress::advance(double work) {
  done_ += work;
  return report(done_);
}

bool WorkProgress::report(double done) {
  if (progress_ == nullptr) return true;
  // Plans are estimates: levels that converge early leave work undone, so
  // the step never goes back and never reaches the end before the run does.
  const int step = std::clamp(static_cast<int>(steps * (done / planned_)), lastStep_, steps - 1);
  lastStep_ = step;
  return progress_->reportProgress(step, steps) == vlt::VLT_CONTINUE;
}

void WorkProgress::finish() {
  if (progress_ != nullptr) progress_->reportProgress(steps, steps);
}

bool WorkProgress::cancelled() const {
  return progress_ != nullptr && progress_->currentState() == vlt::VLT_CANCEL;
}

} // namespace linlog
