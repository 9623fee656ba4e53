/*
 * Runs one layout on a worker thread and keeps all that both threads need in a shared block. Each
 * side holds a reference to that block, so it survives whichever side leaves first. The results in
 * it may be read only after the progress object has said Done.
 */
#include "BackgroundLayout.h"

#include <csignal>
#include <new>
#include <pthread.h>

// `this->run` is the member, as the parameter of that name has been moved from. `run` must stay
// declared before `progress`, which keeps a reference to it.
BackgroundLayout::Shared::Shared(std::unique_ptr<ArrayLayoutRun> run, ArrayGraph input,
                                 const std::atomic<int> &presses, bool answered, int positionsEvery)
    : run(std::move(run)), input(std::move(input)),
      progress(presses, answered, positionsEvery, *this->run) {}

BackgroundLayout::BackgroundLayout(std::mutex &engine, std::unique_ptr<ArrayLayoutRun> run,
                                   ArrayGraph input, std::uint64_t seed,
                                   const std::atomic<int> &presses, bool answered,
                                   int positionsEvery)
    : shared_(std::make_shared<Shared>(std::move(run), std::move(input), presses, answered,
                                       positionsEvery)) {
  // The worker inherits the mask: SIGINT goes to Python's threads, never to it.
  sigset_t interrupt, previous;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &previous);
  // The thread gets its own copy of `shared_`, but only a reference to `engine`, which must
  // therefore outlive even a detached worker.
  worker_ = std::thread(work, std::ref(engine), shared_, seed);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// A std::thread destroyed while still joinable ends the process, so one of the two must happen.
BackgroundLayout::~BackgroundLayout() {
  if (abandoned_)
    worker_.detach();
  else
    worker_.join();
}

void BackgroundLayout::abandon() {
  abandoned_ = true;
  shared_->progress.abandon();
}

void BackgroundLayout::work(std::mutex &engine, const std::shared_ptr<Shared> &shared,
                            std::uint64_t seed) {
  {
    const std::lock_guard<std::mutex> lock(engine);
    // Nothing may escape a thread: an exception here would end the process.
    try {
      // Sized here because run() writes through a span and cannot grow it.
      shared->positions.resize(3 * std::size_t{shared->input.nodeCount});
      shared->outcome = shared->run->run(shared->input, seed, shared->progress, shared->positions,
                                         shared->problem);
    } catch (const std::bad_alloc &) {
      shared->outcome = LayoutOutcome::Failed;
      shared->problem = "not enough memory";
    } catch (const std::exception &error) {
      shared->outcome = LayoutOutcome::Failed;
      shared->problem = error.what();
    }
  }
  // Comes after the results are stored and the engine is released: finish() locks the mutex under
  // which the waiting thread sees Done, which makes those results visible to it.
  shared->progress.finish();
}
