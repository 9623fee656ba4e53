#pragma once
// The threads the process can start now, and TBB kept to them.
#include <memory>
#include <tbb/global_control.h>

/// Under a limit on memory (ulimit -v) or on processes a thread may fail to
/// start, and TBB starts its workers from other workers, where that failure
/// ends the process. Where such a limit is set, an allowance starts at once
/// twice as many threads as TBB would use, each with TBB's stack size, ends
/// them, and while it lives keeps TBB to half of those that started when
/// some did not (the other half of the room is left to the run's memory).
/// Under a limit on the address space it also has threads share malloc's
/// main arena. Allowances nest: TBB keeps to the smallest alive.
class ThreadAllowance {
public:
  ThreadAllowance();
  ThreadAllowance(const ThreadAllowance &) = delete;
  ThreadAllowance &operator=(const ThreadAllowance &) = delete;

private:
  /// Only when fewer threads started than TBB would use.
  std::unique_ptr<tbb::global_control> limit_;
};
