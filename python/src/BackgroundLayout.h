#pragma once
// A layout run on a worker thread of its own, so that the Python thread that
// asked for it can stop waiting at once.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ArrayGraph.h"
#include "ArrayLayoutRun.h"
#include "RelayedProgress.h"

/// Starts `run` on `input` on a new thread that holds `engine` (the host's
/// random sequence is the process's own) for the whole run. The Python thread
/// follows it through progress() and, on a second Ctrl-C, abandon()s it: the
/// run then ends at its next report on its own, its result dropped, and its
/// thread ends with it. The worker owns everything it uses (copies of the
/// arrays, the run, the positions), so nothing it touches dies with the call
/// that gave up on it; it never calls into Python.
class BackgroundLayout {
public:
  BackgroundLayout(std::mutex &engine, std::unique_ptr<ArrayLayoutRun> run, ArrayGraph input,
                   std::uint64_t seed, const std::atomic<int> &presses, bool answered,
                   int positionsEvery);
  BackgroundLayout(const BackgroundLayout &) = delete;
  BackgroundLayout &operator=(const BackgroundLayout &) = delete;
  /// Waits for a run that was not abandoned; lets an abandoned one finish alone.
  ~BackgroundLayout();

  RelayedProgress &progress() { return shared_->progress; }
  void abandon();

  /// After progress() said Done: how the run ended, and why when not well.
  LayoutOutcome outcome() const { return shared_->outcome; }
  const std::string &problem() const { return shared_->problem; }
  /// After a run that was Done: x, y, z of each node.
  const std::vector<float> &positions() const { return shared_->positions; }
  const ArrayLayoutRun &run() const { return *shared_->run; }

private:
  struct Shared {
    Shared(std::unique_ptr<ArrayLayoutRun> run, ArrayGraph input, const std::atomic<int> &presses,
           bool answered, int positionsEvery);
    std::unique_ptr<ArrayLayoutRun> run;
    ArrayGraph input;
    RelayedProgress progress;
    std::vector<float> positions;
    LayoutOutcome outcome = LayoutOutcome::Failed;
    std::string problem;
  };
  static void work(std::mutex &engine, const std::shared_ptr<Shared> &shared, std::uint64_t seed);

  std::shared_ptr<Shared> shared_;
  std::thread worker_;
  bool abandoned_ = false;
};
