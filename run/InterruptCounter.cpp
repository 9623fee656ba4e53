#include "InterruptCounter.h"

#include <cerrno>
#include <ctime>
#include <semaphore.h>

namespace {

// Lock-free atomics and sem_post are what a signal handler may touch; the
// handler runs on whichever thread the kernel picks, so plain volatile
// variables would be data races with the threads that read them.
std::atomic<int> presses{0};
std::atomic<long long> lastPressNanoseconds{0};
std::atomic<InterruptCounter::PressAction> pressAction{nullptr};
sem_t pressed;

static_assert(std::atomic<int>::is_always_lock_free &&
              std::atomic<long long>::is_always_lock_free &&
              std::atomic<InterruptCounter::PressAction>::is_always_lock_free);

long long monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now); // async-signal-safe
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

extern "C" void countInterrupt(int) {
  const int saved = errno;
  const long long now = monotonicNanoseconds();
  const int counted = presses.load();
  const long long burst =
      std::chrono::duration_cast<std::chrono::nanoseconds>(InterruptCounter::BURST).count();
  // SIGINT is blocked while its handler runs, so this read-modify-write
  // cannot race with itself.
  if (counted == 0 || (counted == 1 && now - lastPressNanoseconds.load() >= burst)) {
    lastPressNanoseconds.store(now);
    // Before the count changes, so that no thread announces a press that
    // ends the process as one the run will answer later.
    if (const InterruptCounter::PressAction action = pressAction.load()) action(counted + 1);
    presses.store(counted + 1);
    sem_post(&pressed);
  }
  errno = saved;
}

} // namespace

InterruptCounter::InterruptCounter(PressAction onPress) {
  ::presses = 0;
  pressAction = onPress;
  sem_init(&pressed, 0, 0);
  struct sigaction counting {};
  counting.sa_handler = countInterrupt;
  sigemptyset(&counting.sa_mask);
  // Reads and writes in progress go on instead of failing with EINTR.
  counting.sa_flags = SA_RESTART;
  sigaction(SIGINT, &counting, &previous_);
}

InterruptCounter::~InterruptCounter() {
  sigaction(SIGINT, &previous_, nullptr);
  pressAction = nullptr;
  sem_destroy(&pressed);
}

const std::atomic<int> &InterruptCounter::presses() const { return ::presses; }

void InterruptCounter::waitForPress(std::chrono::milliseconds timeout) const {
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  const long long end = until.tv_nsec + timeout.count() * 1'000'000LL;
  until.tv_sec += end / 1'000'000'000LL;
  until.tv_nsec = end % 1'000'000'000LL;
  while (sem_clockwait(&pressed, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
  }
}

void InterruptCounter::wake() const { sem_post(&pressed); }
