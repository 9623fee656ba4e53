#include "ConcurrentStarts.h"

#include <algorithm>
#include <chrono>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

namespace linlog {

namespace {

// How often the calling thread reports while only other threads work: far
// below what a person notices, far above what a report costs.
constexpr std::chrono::milliseconds pollInterval{2};

} // namespace

ConcurrentStarts::ConcurrentStarts(unsigned count, const std::function<void(unsigned)> &start)
    : count_(count), start_(start), unfinished_(count) {}

void ConcurrentStarts::run(WorkProgress &work) {
  const auto threads = static_cast<unsigned>(tbb::this_task_arena::max_concurrency());
  // A helper that finds no start left returns at once: the starts never
  // wait for a thread that is busy elsewhere.
  tbb::task_group helpers;
  for (unsigned t = 1; t < std::min(threads, count_); ++t) helpers.run([this] { takeStarts(); });
  takeStarts();
  awaitOthers(work);
  helpers.wait();
}

void ConcurrentStarts::takeStarts() {
  // A start's parallel loops run inline on its thread instead of being
  // offered to threads that have starts of their own.
  tbb::task_arena alone(1);
  for (unsigned k = next_++; k < count_; k = next_++) {
    // A start that throws still counts as finished, so that the calling
    // thread stops waiting and the exception reaches it.
    try {
      alone.execute([&] { start_(k); });
    } catch (...) {
      finishOne();
      throw;
    }
    finishOne();
  }
}

void ConcurrentStarts::finishOne() {
  std::lock_guard lock(mutex_);
  if (--unfinished_ == 0) finished_.notify_all();
}

void ConcurrentStarts::awaitOthers(WorkProgress &work) {
  std::unique_lock lock(mutex_);
  while (!finished_.wait_for(lock, pollInterval, [this] { return unfinished_ == 0; })) {
    lock.unlock();
    work.advance(0);
    lock.lock();
  }
}

} // namespace linlog
