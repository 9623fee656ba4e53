// Lines split across chunk boundaries come out whole, whatever the chunk size.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "LineSource.h"

namespace {

// Builds a text of 40 lines, 0 to 39 characters long, plus one without a line end, and reads it
// through LineSource at six chunk sizes.
TEST(LineSource, GivesEveryLineWholeAcrossChunkBoundaries) {
  std::string text;
  std::vector<std::string> expected;
  for (std::size_t length = 0; length < 40; ++length) {
    expected.push_back(std::string(length, static_cast<char>('a' + length % 26)));
    // Every third line ends in "\r\n" but is expected without the "\r", even when a chunk of one
    // byte separates the two.
    text += expected.back() + (length % 3 == 0 ? "\r\n" : "\n");
  }
  expected.push_back("last line without newline");
  text += expected.back();
  for (std::size_t chunk : {1u, 2u, 3u, 7u, 64u, 1u << 20}) {
    std::istringstream in(text);
    LineSource lines(in, chunk);
    std::vector<std::string> got;
    std::string_view line;
    while (lines.next(line)) got.emplace_back(line);
    EXPECT_EQ(got, expected) << "chunk " << chunk;
    EXPECT_EQ(lines.lineNumber(), expected.size());
    EXPECT_FALSE(lines.readFailed());
  }
}

} // namespace
