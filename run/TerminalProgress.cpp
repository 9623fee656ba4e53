#include "TerminalProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace {

constexpr int BAR_WIDTH = 20;
/// A bar redraws at least this often while the percentage stands still.
constexpr std::chrono::milliseconds BAR_REDRAW{100};
/// A line display prints a new percentage at most this often (besides the
/// first report and the last step), so that a log of a long run stays short.
constexpr std::chrono::seconds LINE_INTERVAL{5};
/// A line display that has printed nothing for this long prints a line, so
/// that a log shows the run is alive.
constexpr std::chrono::seconds LINE_HEARTBEAT{10};
/// The next report is worth announcing only when it is this far apart from
/// the last; an algorithm that reports more often stops at once anyway.
constexpr double ANNOUNCED_INTERVAL = 0.5;

/// "4.2 s" under a minute, "3:07" under an hour, "1:03:07" beyond.
std::string durationText(double seconds) {
  char text[32];
  seconds = std::max(seconds, 0.0);
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
  }
  const long whole = std::lround(seconds);
  if (whole < 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

int percentOf(int step, int maxStep) {
  return maxStep > 0 ? static_cast<int>(std::clamp(100LL * step / maxStep, 0LL, 100LL)) : 0;
}

} // namespace

TerminalProgress::TerminalProgress(std::ostream &out, Display display,
                                   const std::atomic<int> &presses, std::string frontEnd,
                                   std::string label, unsigned columns)
    : out_(out), display_(display), presses_(presses), frontEnd_(std::move(frontEnd)),
      label_(std::move(label)), columns_(columns), start_(Clock::now()), lastDrawn_(start_) {}

vlt::ProgressState TerminalProgress::reportProgress(int step, int maxStep) {
  const std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  step_ = step;
  maxStep_ = maxStep;
  estimate_.record(std::chrono::duration<double>(now - start_).count(), step, maxStep);
  const int presses = presses_.load();
  state_ = presses == 0 ? vlt::VLT_CONTINUE : presses == 1 ? vlt::VLT_STOP : vlt::VLT_CANCEL;
  if (display_ == Display::Silent) return state_;
  acknowledgePresses();
  const int percent = percentOf(step, maxStep);
  // An algorithm may report every step. A bar is redrawn when the
  // percentage moves or time has visibly passed; a line is printed when the
  // percentage moves, at most every few seconds, except for the first
  // report and the last step, so that a log shows the start and the end.
  const bool moved = percent != shownPercent_;
  const bool due = display_ == Display::Bar ? moved || now - lastDrawn_ >= BAR_REDRAW
                                            : moved && (shownPercent_ < 0 || step >= maxStep ||
                                                        now - lastDrawn_ >= LINE_INTERVAL);
  if (due) {
    shownPercent_ = percent;
    show(now, false);
  }
  return state_;
}

vlt::ProgressState TerminalProgress::currentState() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

void TerminalProgress::setErrorMessage(const std::string &text) {
  const std::lock_guard lock(mutex_);
  error_ = text;
}

std::string TerminalProgress::getErrorMessage() const {
  const std::lock_guard lock(mutex_);
  return error_;
}

int TerminalProgress::lastStep() const {
  const std::lock_guard lock(mutex_);
  return step_;
}

int TerminalProgress::lastMaxStep() const {
  const std::lock_guard lock(mutex_);
  return maxStep_;
}

void TerminalProgress::tick() {
  const std::lock_guard lock(mutex_);
  if (display_ == Display::Silent) return;
  acknowledgePresses();
  const Clock::time_point now = Clock::now();
  if (display_ == Display::Bar ? now - lastDrawn_ >= BAR_REDRAW
                               : now - lastDrawn_ >= LINE_HEARTBEAT)
    show(now, true);
}

// The algorithm hears of a press only at its next report, which may be far
// off: the user is told at once what will happen and when.
void TerminalProgress::acknowledgePresses() {
  const int presses = presses_.load();
  if (presses <= acknowledged_) return;
  if (barOpen_) out_ << "\r\033[K";
  out_ << frontEnd_ << ": "
       << (presses == 1 ? "stopping at the next progress report; Ctrl-C again cancels"
                        : "cancelling at the next progress report")
       << '\n';
  barOpen_ = false;
  acknowledged_ = presses;
  show(Clock::now(), false);
}

void TerminalProgress::show(Clock::time_point now, bool heartbeat) {
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  if (display_ == Display::Lines) {
    out_ << lineText(elapsed, heartbeat) << '\n';
  } else {
    std::string text = barText(elapsed);
    // A line longer than the terminal would wrap, and the carriage return
    // would then redraw only its last part.
    if (columns_ > 1 && text.size() > columns_ - 1) text.resize(columns_ - 1);
    // Carriage return redraws in place; "\033[K" clears what a longer
    // earlier line left at the end.
    out_ << '\r' << text << "\033[K";
    barOpen_ = true;
  }
  out_.flush();
  lastDrawn_ = now;
}

std::string TerminalProgress::barText(double elapsed) const {
  const int percent = percentOf(step_, maxStep_);
  const int filled = percent * BAR_WIDTH / 100;
  char percentText[8];
  std::snprintf(percentText, sizeof percentText, "%3d%%", percent);
  std::string text = label_ + " [" + std::string(filled, '#') +
                     std::string(BAR_WIDTH - filled, '-') + "] " + percentText + "  ";
  if (estimate_.reports() > 0)
    text += std::to_string(step_) + "/" + std::to_string(maxStep_) + "  ";
  return text + timingText(elapsed, true);
}

std::string TerminalProgress::lineText(double elapsed, bool heartbeat) const {
  char percentText[8];
  std::snprintf(percentText, sizeof percentText, "%3d%%", percentOf(step_, maxStep_));
  return label_ + ": " + percentText + ", step " + std::to_string(step_) + " of " +
         std::to_string(maxStep_) + ", " + timingText(elapsed, heartbeat);
}

std::string TerminalProgress::timingText(double elapsed, bool withNextReport) const {
  std::string text = durationText(elapsed) + " elapsed";
  if (estimate_.reports() == 0) return text + ", waiting for the first report";
  if (const auto left = estimate_.secondsLeft()) text += ", about " + durationText(*left) + " left";
  const std::optional<double> next = estimate_.nextReportIn(elapsed);
  const bool timed = next && estimate_.reportInterval() >= ANNOUNCED_INTERVAL && step_ < maxStep_;
  const std::string when = !timed         ? ""
                           : *next > 0.05 ? " in about " + durationText(*next)
                                          : " any moment now";
  if (acknowledged_ == 1) return text + ", stopping at the next report" + when;
  if (acknowledged_ >= 2) return text + ", cancelling at the next report" + when;
  if (withNextReport && timed) text += ", next report" + when;
  return text;
}

void TerminalProgress::finish() {
  const std::lock_guard lock(mutex_);
  if (!barOpen_) return;
  out_ << '\n';
  out_.flush();
  barOpen_ = false;
}
