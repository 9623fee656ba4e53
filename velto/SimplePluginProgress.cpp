/*
 * Logs each report, then picks its answer.
 */
#include <velto/SimplePluginProgress.h>

namespace vlt {

void SimplePluginProgress::answerAt(unsigned reportNumber, ProgressState state) {
  scriptedAt_ = reportNumber;
  scripted_ = state;
}

ProgressState SimplePluginProgress::reportProgress(int step, int maxStep) {
  reports_.emplace_back(step, maxStep);
  ProgressState answer = requested_;
  // The current report is already counted: answerAt(3, VLT_STOP) lets reports 1 and 2 return
  // requested_, then overrides it.
  if (scriptedAt_ != 0 && reports_.size() >= scriptedAt_ && scripted_ != VLT_CONTINUE)
    answer = scripted_;
  state_ = answer;
  return answer;
}

} // namespace vlt
