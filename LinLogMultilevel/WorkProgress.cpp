#include "WorkProgress.h"

#include <algorithm>

namespace linlog {

WorkProgress::WorkProgress(vlt::PluginProgress *progress, double plannedWork)
    : progress_(progress), reporter_(std::this_thread::get_id()),
      planned_(plannedWork > 0 ? plannedWork : 1) {}

bool WorkProgress::advance(double work) {
  if (std::this_thread::get_id() != reporter_) {
    shared_.fetch_add(work, std::memory_order_relaxed);
    return !stopped();
  }
  done_ += work;
  return report();
}

bool WorkProgress::report() {
  // The host hears nothing after it said stop.
  if (progress_ == nullptr || stopped()) return !stopped();
  // Plans are estimates: levels that converge early leave work undone, so
  // the step never goes back and never reaches the end before the run does.
  const double done = done_ + shared_.load(std::memory_order_relaxed);
  const int step = std::clamp(static_cast<int>(steps * (done / planned_)), lastStep_, steps - 1);
  lastStep_ = step;
  if (progress_->reportProgress(step, steps) == vlt::VLT_CONTINUE) return true;
  stopped_.store(true, std::memory_order_relaxed);
  return false;
}

void WorkProgress::finish() {
  if (progress_ != nullptr) progress_->reportProgress(steps, steps);
}

bool WorkProgress::cancelled() const {
  return progress_ != nullptr && progress_->currentState() == vlt::VLT_CANCEL;
}

} // namespace linlog
