#pragma once
// Independent starts of a multilevel run, refined at once.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "WorkProgress.h"

namespace linlog {

/// Runs the independent starts of a level (seeded coarsest layouts, the
/// carried candidates) at once, each start on one thread of the current
/// arena, the calling thread among them. Starts of a few hundred nodes gain
/// nothing from parallel loops, whose overhead dominates there, but are
/// many: one thread each keeps the cores busy without it. Each start
/// computes what it would alone, so the result does not depend on the
/// thread count. The calling thread alone speaks to the host (WorkProgress):
/// while it runs a start, at every iteration; when no start is left for it,
/// every few milliseconds until the others are done, so a stop is seen and
/// passed on within a fraction of a second.
class ConcurrentStarts {
public:
  /// `start(k)` runs start k, on whichever thread takes it.
  ConcurrentStarts(unsigned count, const std::function<void(unsigned)> &start);

  /// Runs every start once and returns when all have returned.
  void run(WorkProgress &work);

private:
  /// Takes starts until none is left, each on this thread alone.
  void takeStarts();
  void finishOne();
  /// Reports to the host until every start has finished.
  void awaitOthers(WorkProgress &work);

  const unsigned count_;
  const std::function<void(unsigned)> &start_;
  std::atomic<unsigned> next_ = 0;
  unsigned unfinished_;
  std::mutex mutex_;
  std::condition_variable finished_;
};

} // namespace linlog
