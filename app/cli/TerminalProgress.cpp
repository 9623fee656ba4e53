#include "TerminalProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace {

constexpr int BAR_WIDTH = 30;
/// A bar redraws at least this often while the percentage stands still.
constexpr std::chrono::milliseconds BAR_REDRAW{100};

/// "4.2 s" under a minute, "3:07" under an hour, "1:03:07" beyond.
std::string durationText(double seconds) {
  char text[32];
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

} // namespace

TerminalProgress::TerminalProgress(std::ostream &out, Display display,
                                   const volatile std::sig_atomic_t &interrupts, std::string label)
    : out_(out), display_(display), interrupts_(interrupts), label_(std::move(label)),
      start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {}

vlt::ProgressState TerminalProgress::reportProgress(int step, int maxStep) {
  step_ = step;
  maxStep_ = maxStep;
  const int requests = interrupts_;
  state_ = requests == 0 ? vlt::VLT_CONTINUE : requests == 1 ? vlt::VLT_STOP : vlt::VLT_CANCEL;
  if (display_ == Display::Silent) return state_;

  const auto now = std::chrono::steady_clock::now();
  const int percent =
      maxStep > 0 ? static_cast<int>(std::clamp(100LL * step / maxStep, 0LL, 100LL)) : 0;
  // An algorithm may report every iteration; a line is worth printing only
  // when the percentage moves, a bar also when time has visibly passed.
  const bool due =
      percent != shownPercent_ || (display_ == Display::Bar && now - lastDrawn_ >= BAR_REDRAW);
  if (due) {
    show(percent, std::chrono::duration<double>(now - start_).count());
    shownPercent_ = percent;
    lastDrawn_ = now;
  }
  return state_;
}

void TerminalProgress::show(int percent, double elapsed) {
  std::string timing = durationText(elapsed) + " elapsed";
  if (step_ > 0 && step_ < maxStep_)
    timing += ", about " + durationText(elapsed * (maxStep_ - step_) / step_) + " left";
  const std::string iteration =
      "iteration " + std::to_string(step_) + " of " + std::to_string(maxStep_);
  char percentText[8];
  std::snprintf(percentText, sizeof percentText, "%3d%%", percent);
  if (display_ == Display::Lines) {
    out_ << label_ << ": " << percentText << ", " << iteration << ", " << timing << '\n';
  } else {
    const int filled = percent * BAR_WIDTH / 100;
    // Carriage return redraws in place; "\033[K" clears what a longer
    // earlier line left at the end.
    out_ << '\r' << label_ << " [" << std::string(filled, '#')
         << std::string(BAR_WIDTH - filled, '-') << "] " << percentText << "  " << iteration << "  "
         << timing << "\033[K";
    barOpen_ = true;
  }
  out_.flush();
}

void TerminalProgress::finish() {
  if (!barOpen_) return;
  out_ << '\n';
  out_.flush();
  barOpen_ = false;
}
