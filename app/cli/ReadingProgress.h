#pragma once
// The progress of reading a large input, on the tool's progress display.
#include <cstdint>

#include "ReadProgress.h"
#include "TerminalProgress.h"

/// Shows the share of the input's bytes read so far as the steps of a
/// progress display. Ctrl-C during a read is ToolSignals' business: the
/// read goes on until the process ends.
class ReadingProgress : public ReadProgress {
public:
  static constexpr int steps = 1000;

  /// `totalBytes`: the input's size; 0 when unknown (standard input).
  ReadingProgress(TerminalProgress &progress, std::uint64_t totalBytes)
      : progress_(progress), totalBytes_(totalBytes) {}

  bool bytesRead(std::uint64_t bytes) override;

private:
  TerminalProgress &progress_;
  std::uint64_t totalBytes_;
};
