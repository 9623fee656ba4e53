// The progress object: Ctrl-C once stops, twice cancels; what it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "TerminalProgress.h"

namespace {

TEST(TerminalProgressTest, InterruptsTurnIntoStopThenCancel) {
  volatile std::sig_atomic_t interrupts = 0;
  std::ostringstream shown;
  TerminalProgress progress(shown, TerminalProgress::Display::Silent, interrupts, "LinLog");
  EXPECT_EQ(progress.currentState(), vlt::VLT_CONTINUE);
  EXPECT_EQ(progress.reportProgress(10, 100), vlt::VLT_CONTINUE);
  interrupts = 1;
  EXPECT_EQ(progress.currentState(), vlt::VLT_CONTINUE); // read at the next report only
  EXPECT_EQ(progress.reportProgress(20, 100), vlt::VLT_STOP);
  EXPECT_EQ(progress.currentState(), vlt::VLT_STOP);
  EXPECT_EQ(progress.reportProgress(21, 100), vlt::VLT_STOP); // stays a stop until the second
  interrupts = 2;
  EXPECT_EQ(progress.reportProgress(22, 100), vlt::VLT_CANCEL);
  EXPECT_EQ(progress.currentState(), vlt::VLT_CANCEL);
  EXPECT_EQ(progress.lastStep(), 22);
  EXPECT_EQ(progress.lastMaxStep(), 100);
  EXPECT_EQ(shown.str(), "");
}

TEST(TerminalProgressTest, LinesOnlyWhenThePercentageMoves) {
  volatile std::sig_atomic_t interrupts = 0;
  std::ostringstream shown;
  TerminalProgress progress(shown, TerminalProgress::Display::Lines, interrupts, "LinLog");
  // An algorithm that reports every iteration of a long run.
  for (int step = 1; step <= 2999; ++step)
    progress.reportProgress(step, 100000);
  progress.reportProgress(100000, 100000);
  progress.finish();
  const std::string text = shown.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text; // 0%, 1%, 2% and 100%
  EXPECT_EQ(text.rfind("LinLog:   0%, iteration 1 of 100000, ", 0), 0u) << text;
  EXPECT_NE(text.find("\nLinLog: 100%, iteration 100000 of 100000, "), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(TerminalProgressTest, BarRedrawsInPlaceAndFinishEndsTheLine) {
  volatile std::sig_atomic_t interrupts = 0;
  std::ostringstream shown;
  TerminalProgress progress(shown, TerminalProgress::Display::Bar, interrupts, "LinLog");
  progress.reportProgress(50, 100);
  const std::string half = shown.str();
  EXPECT_EQ(half.rfind("\rLinLog [###############---------------]  50%  iteration 50 of 100  ", 0),
            0u)
      << half;
  EXPECT_NE(half.find("left"), std::string::npos);
  EXPECT_EQ(half.find('\n'), std::string::npos);
  progress.finish();
  EXPECT_EQ(shown.str().back(), '\n');
}

} // namespace
