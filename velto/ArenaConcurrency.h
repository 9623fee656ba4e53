#pragma once
// The concurrency of the task arena of a run on several threads (oneTBB).
#include <algorithm>
#include <cstddef>
#include <tbb/global_control.h>

namespace vlt {

/// The concurrency for a task arena of a run that asks for `threads`
/// threads (0: every one): never above what the process allows TBB
/// (tbb::global_control, set by the host when threads are scarce), so that
/// TBB neither starts threads beyond them nor warns that a request is
/// ignored. Results never depend on it: parallel sums are taken in fixed
/// chunks.
inline int arenaConcurrency(unsigned threads) {
  using tbb::global_control;
  const std::size_t allowed = global_control::active_value(global_control::max_allowed_parallelism);
  return static_cast<int>(threads == 0 ? allowed : std::min<std::size_t>(threads, allowed));
}

} // namespace vlt
