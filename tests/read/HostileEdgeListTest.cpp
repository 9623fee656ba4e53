// Edge lists that are not text, or whose lines or fields are beyond any real
// file's: each is refused at its place (line and column) with one line, and
// what a message quotes from the file is cut short and shows no raw control
// byte. Endless input is in the robustness suite with the other readers.
#include <gtest/gtest.h>

#include <string>

#include "GraphLimits.h"
#include "ReadTestSupport.h"

namespace {

struct HostileInput {
  const char *name;
  std::string text;
  std::size_t line;
  std::size_t column;
  std::string message;
};

void PrintTo(const HostileInput &input, std::ostream *out) { *out << input.name; }

const HostileInput hostileInputs[] = {
    {"NulInALaterLine", std::string("a b\nc d\0e\n", 10), 2, 4, "unexpected NUL byte"},
    {"LongLineWithItsNewline", "a b\n" + std::string(MAX_LINE_BYTES + 1, 'x') + "\nc d\n", 2, 0,
     "line longer than 64 MB: not a text graph file, or one without line ends"},
    {"LongIdentifier", "a b\nc " + std::string(65537, 'y') + "\n", 2, 3,
     "field longer than 65536 bytes"},
    {"LongHeaderName", "source,target," + std::string(65537, 'w') + "\n", 1, 15,
     "field longer than 65536 bytes"},
    {"ControlBytesInAMessage", "a b 1\na b \x1b[31mred\x07\n", 2, 5,
     "bad number '\\x1b[31mred\\x07' for the edge weight"},
    {"LongTextInAMessage", "a b 1\na b " + std::string(5000, '9') + "z\n", 2, 5,
     "bad number '" + std::string(80, '9') + "...' for the edge weight"},
};

class HostileEdgeListTest : public testing::TestWithParam<HostileInput> {};

TEST_P(HostileEdgeListTest, IsRefusedAtItsPlace) {
  const HostileInput &input = GetParam();
  const ReadOutcome outcome = readText(input.text, InputFormat::EdgeList);
  ASSERT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error.line, input.line);
  EXPECT_EQ(outcome.error.column, input.column);
  EXPECT_EQ(outcome.error.message, input.message);
}

INSTANTIATE_TEST_SUITE_P(EdgeLists, HostileEdgeListTest, testing::ValuesIn(hostileInputs),
                         [](const testing::TestParamInfo<HostileInput> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
