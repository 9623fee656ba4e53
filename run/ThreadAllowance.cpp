#include "ThreadAllowance.h"

#include <algorithm>
#include <atomic>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <tbb/info.h>
#include <vector>

namespace {

void *waitForRelease(void *release) {
  static_cast<std::atomic<bool> *>(release)->wait(false);
  return nullptr;
}

/// How many of `wanted` threads with stacks of `stackBytes` run at once.
unsigned startableThreads(unsigned wanted, std::size_t stackBytes) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return 0;
  pthread_attr_setstacksize(&attributes, stackBytes);
  std::atomic<bool> release{false};
  std::vector<pthread_t> started;
  started.reserve(wanted);
  for (unsigned i = 0; i < wanted; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &attributes, waitForRelease, &release) != 0) break;
    started.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
  release = true;
  release.notify_all();
  for (const pthread_t thread : started) pthread_join(thread, nullptr);
  return static_cast<unsigned>(started.size());
}

bool limited(int resource, rlim_t below = RLIM_INFINITY) {
  rlimit limit{};
  return getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         limit.rlim_cur < below;
}

/// A limit a thread's start can meet: on the address space, on the data
/// segment (thread stacks count in it), or a number of processes set far
/// below the kernel's default (half its thread maximum, tens of thousands).
bool threadsMayFailToStart() {
  constexpr rlim_t DELIBERATELY_FEW_PROCESSES = 4096;
  return limited(RLIMIT_AS) || limited(RLIMIT_DATA) ||
         limited(RLIMIT_NPROC, DELIBERATELY_FEW_PROCESSES);
}

} // namespace

ThreadAllowance::ThreadAllowance() {
  using tbb::global_control;
  if (!threadsMayFailToStart()) return;
  // Every further malloc arena reserves 64 MB of address space, which would
  // leave no room for the stacks of the threads that follow.
  if (limited(RLIMIT_AS)) mallopt(M_ARENA_MAX, 1);
  const auto most = static_cast<unsigned>(
      std::min<std::size_t>(static_cast<std::size_t>(tbb::info::default_concurrency()),
                            global_control::active_value(global_control::max_allowed_parallelism)));
  const std::size_t stack = global_control::active_value(global_control::thread_stack_size);
  // Twice the workers TBB would start: the room of the other half is left
  // to the run's own memory.
  const unsigned wanted = 2 * (most - 1);
  const unsigned started = startableThreads(wanted, stack);
  const unsigned threads = std::min(most, 1 + started / 2);
  if (threads < most)
    limit_ = std::make_unique<global_control>(global_control::max_allowed_parallelism, threads);
}
