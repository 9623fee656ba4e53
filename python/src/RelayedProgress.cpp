/*
 * Passes reports from the worker to the waiting thread under one mutex and one condition variable.
 * The worker stores its latest report and, if answers are wanted, sleeps until answer() or
 * abandon() wakes it; otherwise it goes on, and a newer report may replace one not yet collected.
 */
#include "RelayedProgress.h"

#include "ArrayLayoutRun.h"

RelayedProgress::RelayedProgress(const std::atomic<int> &presses, bool answered, int positionsEvery,
                                 const ArrayLayoutRun &run)
    : presses_(presses), answered_(answered), positionsEvery_(positionsEvery), run_(run) {}

// With positions every 10 steps and a first report at step 1, the next are due at step 11 or the
// first report after it.
bool RelayedProgress::positionsDue(int step) const {
  return positionsEvery_ > 0 && (handedStep_ == 0 || step >= handedStep_ + positionsEvery_);
}

vlt::ProgressState RelayedProgress::reportProgress(int step, int maxStep) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!abandoned_) {
    latest_.step = step;
    latest_.steps = maxStep;
    latest_.withPositions = false;
    if (answered_ && positionsDue(step)) {
      // An algorithm that writes its result only at the end shows nothing new before it.
      run_.currentPositions(latest_.positions);
      // The result layout starts at the origin.
      if (handed_.empty()) handed_.assign(latest_.positions.size(), 0.0f);
      handedStep_ = step;
      // Unchanged positions are withheld, yet the step still counts as handed, so the next
      // comparison waits a full interval.
      latest_.withPositions = latest_.positions != handed_;
      if (latest_.withPositions) handed_ = latest_.positions;
    }
    ++reports_;
    question_ = answered_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !question_ || abandoned_; });
  }
  // Evaluated after the wait, so a Ctrl-C pressed during the callback already counts.
  state_ = stateLocked();
  return state_;
}

vlt::ProgressState RelayedProgress::stateLocked() const {
  // Cancelling outranks stopping. `abandoned_` is tested first, so the caller's press counter is
  // no longer read once the caller has given up.
  if (abandoned_ || cancelled_ || presses_.load() >= 2) return vlt::VLT_CANCEL;
  if (stopped_ || presses_.load() == 1) return vlt::VLT_STOP;
  return vlt::VLT_CONTINUE;
}

// Gives the state decided at the last report; a later press shows only after the next one.
vlt::ProgressState RelayedProgress::currentState() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

void RelayedProgress::setErrorMessage(const std::string &text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  error_ = text;
}

std::string RelayedProgress::getErrorMessage() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

bool RelayedProgress::reported() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return reports_ > 0;
}

void RelayedProgress::finish() {
  const std::lock_guard<std::mutex> lock(mutex_);
  done_ = true;
  changed_.notify_all();
}

RelayedProgress::Event RelayedProgress::wait(std::chrono::milliseconds timeout, Report &report) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return done_ || question_ || reports_ != shown_; });
  // An uncollected report goes before the end: if the run finishes with one pending, this call
  // returns Report and the next one Done.
  if (reports_ == shown_ && !question_) return done_ ? Event::Done : Event::Nothing;
  shown_ = reports_;
  report = latest_;
  return question_ ? Event::Question : Event::Report;
}

void RelayedProgress::answer(bool goOn, bool failed) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Both flags stick: a later "yes" does not revive a stopped run.
  stopped_ = stopped_ || !goOn;
  cancelled_ = cancelled_ || failed;
  question_ = false;
  changed_.notify_all();
}

void RelayedProgress::abandon() {
  const std::lock_guard<std::mutex> lock(mutex_);
  abandoned_ = true;
  changed_.notify_all();
}
