#include "InterruptCounter.h"

namespace {

volatile std::sig_atomic_t interrupts = 0;

// SIGINT is blocked while its handler runs, so this read-modify-write cannot
// race with itself; nothing else is touched here.
extern "C" void countInterrupt(int) {
  if (interrupts < 2) interrupts = interrupts + 1;
}

} // namespace

InterruptCounter::InterruptCounter() {
  interrupts = 0;
  struct sigaction counting {};
  counting.sa_handler = countInterrupt;
  sigemptyset(&counting.sa_mask);
  // Reads and writes in progress go on instead of failing with EINTR.
  counting.sa_flags = SA_RESTART;
  sigaction(SIGINT, &counting, &previous_);
}

InterruptCounter::~InterruptCounter() { sigaction(SIGINT, &previous_, nullptr); }

const volatile std::sig_atomic_t &InterruptCounter::count() const { return interrupts; }
