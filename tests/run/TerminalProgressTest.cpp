// The progress object: Ctrl-C once stops, twice cancels; each press is
// acknowledged at once; what it shows between and at reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "TerminalProgress.h"

namespace {

TEST(TerminalProgressTest, InterruptsTurnIntoStopThenCancel) {
  std::atomic<int> presses = 0;
  std::ostringstream shown;
  TerminalProgress progress(shown, TerminalProgress::Display::Silent, presses, "velto-layout",
                            "LinLog");
  EXPECT_EQ(progress.currentState(), vlt::VLT_CONTINUE);
  EXPECT_EQ(progress.reportProgress(10, 100), vlt::VLT_CONTINUE);
  presses = 1;
  progress.tick();
  EXPECT_EQ(progress.currentState(),
            vlt::VLT_CONTINUE); // the algorithm hears it at its next report
  EXPECT_EQ(progress.reportProgress(20, 100), vlt::VLT_STOP);
  EXPECT_EQ(progress.currentState(), vlt::VLT_STOP);
  EXPECT_EQ(progress.reportProgress(21, 100), vlt::VLT_STOP); // stays a stop until the second
  presses = 2;
  EXPECT_EQ(progress.reportProgress(22, 100), vlt::VLT_CANCEL);
  EXPECT_EQ(progress.currentState(), vlt::VLT_CANCEL);
  EXPECT_EQ(progress.lastStep(), 22);
  EXPECT_EQ(progress.lastMaxStep(), 100);
  EXPECT_EQ(shown.str(), ""); // silent means silent, acknowledgements too
}

// A log gets the first report, the last step, and between them a new
// percentage at most every 5 s: a run of a second writes two lines.
TEST(TerminalProgressTest, LinesAtTheStartTheEndAndAtMostEveryFewSeconds) {
  std::atomic<int> presses = 0;
  std::ostringstream shown;
  TerminalProgress progress(shown, TerminalProgress::Display::Lines, presses, "velto-layout",
                            "LinLog");
  progress.tick(); // nothing yet: a log gets a line only at a report or after a long silence
  // An algorithm that reports every step of a run, through every percentage.
  for (int step = 1; step <= 99999; ++step) progress.reportProgress(step, 100000);
  progress.reportProgress(100000, 100000);
  progress.reportProgress(100000, 100000); // the end once
  progress.finish();
  const std::string text = shown.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text; // 0% and 100%
  EXPECT_EQ(text.rfind("LinLog:   0%, step 1 of 100000, ", 0), 0u) << text;
  EXPECT_NE(text.find("\nLinLog: 100%, step 100000 of 100000, "), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(TerminalProgressTest, BarFromTheStartRedrawsInPlaceAndFinishEndsTheLine) {
  std::atomic<int> presses = 0;
  std::ostringstream shown;
  TerminalProgress progress(shown, TerminalProgress::Display::Bar, presses, "velto-layout",
                            "LinLog");
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  progress.tick(); // no report yet: the bar shows the time running
  const std::string waiting = shown.str();
  // The elapsed time is the machine's: at least the 0.1 s slept, more on a loaded one.
  EXPECT_TRUE(std::regex_search(
      waiting, std::regex("^\rLinLog \\[-{20}\\]   0%  (0\\.[1-9]|[1-9][0-9.]*) s elapsed, "
                          "waiting for the first report\033\\[K")))
      << waiting;
  progress.reportProgress(50, 100);
  const std::string half = shown.str().substr(waiting.size());
  EXPECT_TRUE(std::regex_search(
      half, std::regex("^\rLinLog \\[#{10}-{10}\\]  50%  50/100  [0-9.]+ s elapsed, about ")))
      << half;
  EXPECT_NE(half.find(" left"), std::string::npos) << half;
  EXPECT_EQ(shown.str().find('\n'), std::string::npos);
  progress.finish();
  EXPECT_EQ(shown.str().back(), '\n');
}

// Said in the front end's name: the Python package's users see "velto", not the tool's name.
TEST(TerminalProgressTest, PressesAreAcknowledgedAtOnceOnTheirOwnLine) {
  std::atomic<int> presses = 0;
  std::ostringstream shown;
  TerminalProgress progress(shown, TerminalProgress::Display::Bar, presses, "velto", "LinLog");
  progress.reportProgress(10, 100);
  presses = 1;
  progress.tick();
  progress.tick(); // a press is acknowledged once
  const std::string text = shown.str();
  const std::string acknowledgement =
      "\r\033[Kvelto: stopping at the next progress report; Ctrl-C again cancels\n";
  ASSERT_NE(text.find(acknowledgement), std::string::npos) << text;
  EXPECT_EQ(text.find(acknowledgement), text.rfind(acknowledgement)) << text;
  // The bar is drawn again below it and says what is coming.
  EXPECT_NE(text.find("stopping at the next report", text.find(acknowledgement) + 10),
            std::string::npos)
      << text;
  presses = 2;
  progress.tick();
  EXPECT_NE(shown.str().find("\033[Kvelto: cancelling at the next progress report\n"),
            std::string::npos)
      << shown.str();
  EXPECT_EQ(shown.str().find("velto-layout"), std::string::npos) << shown.str();
}

TEST(TerminalProgressTest, BarIsCutToTheTerminalWidth) {
  std::atomic<int> presses = 0;
  std::ostringstream shown;
  TerminalProgress progress(shown, TerminalProgress::Display::Bar, presses, "velto-layout",
                            "LinLog", 40);
  progress.reportProgress(5, 100);
  progress.reportProgress(6, 100);
  std::string text = shown.str();
  for (std::size_t start = 0; (start = text.find('\r', start)) != std::string::npos; ++start) {
    const std::size_t end = text.find("\033[K", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start - 1, 39u) << text;
  }
}

} // namespace
