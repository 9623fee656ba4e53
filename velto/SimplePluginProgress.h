#pragma once
// A progress object that records every report and can be scripted to answer
// VLT_STOP or VLT_CANCEL at a chosen report; answers VLT_CONTINUE otherwise.
#include <utility>
#include <vector>
#include <velto/PluginProgress.h>

namespace vlt {

/// Ready progress object for tests and tools.
class SimplePluginProgress : public PluginProgress {
public:
  /// From the `reportNumber`-th report on (1-based), answer `state`.
  void answerAt(unsigned reportNumber, ProgressState state);
  /// Makes every later report answer `state` (for signal handlers and the like).
  void request(ProgressState state) { requested_ = state; }

  ProgressState reportProgress(int step, int maxStep) override;
  ProgressState currentState() const override { return state_; }
  void setErrorMessage(const std::string &text) override { error_ = text; }
  std::string getErrorMessage() const override { return error_; }

  /// Every (step, maxStep) reported so far, in order.
  const std::vector<std::pair<int, int>> &reports() const { return reports_; }

private:
  std::vector<std::pair<int, int>> reports_;
  unsigned scriptedAt_ = 0;
  ProgressState scripted_ = VLT_CONTINUE;
  ProgressState requested_ = VLT_CONTINUE;
  ProgressState state_ = VLT_CONTINUE;
  std::string error_;
};

} // namespace vlt
