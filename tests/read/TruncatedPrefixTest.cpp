// Every prefix of every valid file is read to a graph or to one error that
// says what is wrong and where, never to a crash or an inconsistent document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ReadTestSupport.h"

namespace {

TEST(TruncatedPrefix, EveryPrefixReadsOrFailsWithAPlace) {
  const std::filesystem::path folder = fixturePath("valid");
  std::size_t files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    const std::optional<InputFormat> format =
        inputFormatFromName(entry.path().extension().string());
    ASSERT_TRUE(format) << path;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ++files;
    for (std::size_t length = 0; length < text.size(); ++length) {
      const std::string prefix = text.substr(0, length);
      const ReadOutcome outcome = readText(prefix, *format);
      const GraphDocument &document = *outcome.document;
      ASSERT_EQ(document.nodeIds.size(), document.graph.nodeCount()) << path << " @" << length;
      if (outcome.ok) continue;
      const std::size_t lines =
          1 + static_cast<std::size_t>(std::count(prefix.begin(), prefix.end(), '\n'));
      ASSERT_FALSE(outcome.error.message.empty()) << path << " @" << length;
      ASSERT_LE(outcome.error.line, lines)
          << path << " @" << length << ": " << outcome.error.toString();
    }
  }
  EXPECT_GE(files, 9u);
}

} // namespace
