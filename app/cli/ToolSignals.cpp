#include "ToolSignals.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <unistd.h>

#include "ExitStatus.h"
#include "TemporaryFiles.h"
#include "ToolName.h"

namespace {

// Set before the handlers are installed and only read by them.
std::string cancelMessage;
std::string finishingMessage;
std::atomic<bool> reading{false};
std::atomic<bool> writing{false};
std::atomic<bool> barDrawn{false};
std::atomic<int> waitingSignal{0};

void say(const std::string &message) {
  if (message.empty()) return;
  // A bar (of the layout, or of a large picture's drawing) may be half-drawn.
  if (barDrawn.load()) (void)!::write(STDERR_FILENO, "\n", 1);
  (void)!::write(STDERR_FILENO, message.data(), message.size());
}

/// Ends the process as `signal` would by default, its temporaries removed.
void endBySignal(int signal) {
  TemporaryFiles::removeAll();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // Blocked until the handler returns, then the default action ends the process.
  raise(signal);
}

extern "C" void endOnSignal(int signal) {
  const int saved = errno;
  if (TemporaryFiles::committing())
    waitingSignal = signal;
  else
    endBySignal(signal);
  errno = saved;
}

void install(int signal, struct sigaction &previous) {
  struct sigaction ending {};
  ending.sa_handler = endOnSignal;
  sigemptyset(&ending.sa_mask);
  sigaddset(&ending.sa_mask, SIGINT);
  sigaddset(&ending.sa_mask, SIGTERM);
  sigaddset(&ending.sa_mask, SIGHUP);
  ending.sa_flags = SA_RESTART;
  sigaction(signal, &ending, &previous);
}

} // namespace

ToolSignals::ToolSignals(bool quiet, bool bar) {
  cancelMessage = std::string(TOOL_NAME) + ": cancelled by Ctrl-C; nothing written\n";
  finishingMessage =
      quiet ? "" : std::string(TOOL_NAME) + ": finishing the outputs; Ctrl-C again cancels\n";
  reading = false;
  writing = false;
  barDrawn = bar;
  waitingSignal = 0;
  install(SIGTERM, previousTerm_);
  install(SIGHUP, previousHup_);
}

ToolSignals::~ToolSignals() {
  reading = false;
  sigaction(SIGTERM, &previousTerm_, nullptr);
  sigaction(SIGHUP, &previousHup_, nullptr);
}

void ToolSignals::onPress(int presses) {
  if (presses == 1 && !reading.load()) {
    if (writing.load()) say(finishingMessage);
    return;
  }
  // The renames under way put every output in place; that cannot be undone.
  if (TemporaryFiles::committing()) return;
  TemporaryFiles::removeAll();
  say(cancelMessage);
  ::_exit(exitCode(ExitStatus::Interrupted));
}

void ToolSignals::startReading() { reading = true; }

void ToolSignals::startWriting() { writing = true; }

void ToolSignals::outputsInPlace() {
  if (const int signal = waitingSignal.exchange(0)) endBySignal(signal);
}
