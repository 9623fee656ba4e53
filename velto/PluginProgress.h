#pragma once
// How a running algorithm reports progress and learns that the user stopped it.
#include <string>

namespace vlt {

/// The host's answer to a progress report.
enum ProgressState { VLT_CONTINUE = 0, VLT_CANCEL = 1, VLT_STOP = 2 };

/// Progress channel of one run. VLT_STOP ends a run early keeping its result;
/// VLT_CANCEL ends it and discards the result.
class PluginProgress {
public:
  virtual ~PluginProgress() = default;
  /// Reports that `step` of `maxStep` is done; the answer says whether to go on.
  virtual ProgressState reportProgress(int step, int maxStep) = 0;
  /// The answer given to the latest report (VLT_CONTINUE before any).
  virtual ProgressState currentState() const = 0;
  /// Stores an error text for the host to show.
  virtual void setErrorMessage(const std::string &text) = 0;
  virtual std::string getErrorMessage() const = 0;
};

} // namespace vlt
