/*
 * Runs a background loop that ticks the progress display after each wait, until destruction stops
 * it.
 */
#include "ProgressTicker.h"

#include <csignal>
#include <pthread.h>

ProgressTicker::ProgressTicker(TerminalProgress &progress, const InterruptCounter &interrupts)
    : progress_(progress), interrupts_(interrupts) {
  // The new thread inherits the mask: block SIGINT around its creation.
  sigset_t interrupt, previous;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &previous);
  thread_ = std::thread([this] { run(); });
  // Restores the creating thread's own mask, so only the new thread keeps SIGINT blocked.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ProgressTicker::~ProgressTicker() {
  // Set before the wake, so the woken loop sees it and leaves without another tick.
  stopping_ = true;
  interrupts_.wake();
  thread_.join();
}

void ProgressTicker::run() {
  while (!stopping_) {
    interrupts_.waitForPress(PERIOD);
    if (stopping_) break;
    progress_.tick();
  }
}
