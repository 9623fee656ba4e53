#include "ReadingProgress.h"

#include <algorithm>

bool ReadingProgress::bytesRead(std::uint64_t bytes) {
  // A compressed input yields more bytes than its file holds: the display
  // waits at its last step until the read ends.
  const std::uint64_t share = totalBytes_ > 0 ? bytes * steps / totalBytes_ : 0;
  progress_.reportProgress(static_cast<int>(std::min<std::uint64_t>(share, steps - 1)), steps);
  return true;
}
