// The edge-list reader parses the blocks of a file in stretches on several
// threads: whatever the threads, blocks and stretches, it gives the graph
// that one thread reading the file in one piece gives, and the same first
// error at the same line and column. The inputs are long enough that tiny
// blocks and stretches cut them everywhere, lines and quoted fields included.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "EdgeListReader.h"
#include "ReadFailure.h"
#include "ReadTestSupport.h"

namespace {

/// Everything a read gives, in a form that compares at once.
struct ReadResult {
  std::vector<std::string> ids;
  std::vector<std::pair<std::string, std::string>> ends;
  std::vector<std::string> columns; ///< name, kind and every value of each edge column
  bool directed = false;
  std::string error; ///< "line:column: message", empty on success

  // Compares member by member, so a field added to ReadResult takes part in the comparison without
  // further code.
  bool operator==(const ReadResult &) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when an EXPECT_EQ fails.
// It prints sizes and the error only, so results that differ just in an id or a column value look
// alike in the message.
void PrintTo(const ReadResult &result, std::ostream *out) {
  *out << result.ids.size() << " nodes, " << result.ends.size() << " edges, error '" << result.error
       << "'";
}

// Drives EdgeListReader directly with the options under test and turns a thrown ReadFailure into
// the error string, so that good and bad inputs go through the same comparison.
ReadResult readWith(const std::string &text, const EdgeListOptions &options) {
  std::istringstream in(text);
  GraphDocument document;
  ReadResult result;
  try {
    EdgeListReader(in, nullptr, options).read(document);
  } catch (const ReadFailure &failure) {
    const ReadError &error = failure.error();
    result.error =
        std::to_string(error.line) + ":" + std::to_string(error.column) + ": " + error.message;
    // Leaves ids, ends and columns empty: what a failed read had already put in the document is
    // not compared, only where and why it failed.
    return result;
  }
  result.ids = document.nodeIds;
  result.ends = edgeEnds(document);
  result.directed = document.directed;
  for (const auto &column : document.edgeColumns()) {
    // An edge without a value adds "-", so a value that moves to another edge changes the string:
    // 0.5 on the first of two edges of a column "weight" gives "weight number:0.5|-|".
    std::string values =
        column->name() + (column->kind() == AttributeColumn::Kind::Number ? " number:" : " text:");
    for (std::size_t e = 0; e < document.graph.edgeCount(); ++e)
      values += (column->has(e) ? column->text(e) : "-") + "|";
    result.columns.push_back(values);
  }
  return result;
}

/// `lines` numbered edge lines made by `line(i)`, then `tail`.
template <typename Line> std::string manyLines(int lines, Line line, const std::string &tail = "") {
  std::string text;
  for (int i = 0; i < lines; ++i) text += line(i);
  return text + tail;
}

std::string n(int i) { return std::to_string(i); }

struct Input {
  // Serves as the test name suffix, which GoogleTest limits to letters, digits and underscores,
  // and as the key that ReadAsIntended looks up.
  const char *name;
  std::string text;
};

// Keeps the text itself out of test listings and failure messages; one input holds a field of
// 70000 bytes.
void PrintTo(const Input &input, std::ostream *out) { *out << input.name; }

const std::vector<Input> &inputs() {
  static const std::vector<Input> all = {
      {"IntegersWeightsCommentsBlanks",
       "# comment\n\n" + manyLines(600,
                                   [](int i) {
                                     // Every 50th line follows a comment and a blank line, and
                                     // every third has no weight: i = 0 gives "0 0" after a note,
                                     // i = 1 gives "919 44 1.5".
                                     return (i % 50 == 0 ? "% note\n\n" : "") + n(i * 7919 % 1000) +
                                            ' ' + n(i * 104729 % 997) +
                                            (i % 3 ? " " + n(i % 10) + ".5\n" : "\n");
                                   })},
      {"CrLfByteOrderMarkNoLastNewline",
       "\xEF\xBB\xBF" +
           manyLines(
               500, [](int i) { return n(i % 37) + "\t" + n(i % 41) + "\r\n"; }, "1\t2")},
      {"WordsQuotesAndHugeIntegers", manyLines(500,
                                               [](int i) {
                                                 // The first field is quoted, so its spaces must not
                                                 // split it, and each doubled quote inside it stands
                                                 // for one.
                                                 return "\"node \"\"" + n(i % 30) + "\"\" x\" w" +
                                                        n(i % 13) + ' ' + n(4000000000 - i % 5) +
                                                        '\n';
                                               })},
      {"HeaderWithColumnsThatTurnToText",
       "Source,Target,Type,Label,Weight\n" +
           manyLines(500,
                     [](int i) {
                       // Label holds plain numbers until a quoted text with a comma comes at i =
                       // 450, so the kind that the early rows suggest does not hold for the
                       // column. Weight is empty wherever i is a multiple of 4.
                       return n(i % 60) + ',' + n(i % 61) + ",Directed," +
                              (i == 450 ? "\"late, word\"" : n(i)) + ',' + (i % 4 ? n(i) : "") +
                              '\n';
                     })},
      {"BadWeightDeepInside",
       manyLines(
           700, [](int i) { return n(i) + ' ' + n(i + 1) + " 1\n"; }, "5 6 2.x\n7 8 1\n")},
      {"OneFieldLine",
       manyLines(
           700, [](int i) { return n(i) + ' ' + n(i + 1) + '\n'; }, "lonely\n1 2\n")},
      {"EmptyQuotedIdentifier", manyLines(
                                    700, [](int i) { return 'a' + n(i) + " b\n"; }, "a \"\"\n")},
      {"InvalidUtf8", manyLines(
                          700, [](int i) { return n(i) + " x\n"; }, "1 caf\xE9\n")},
      {"NulByte", manyLines(
                      700, [](int i) { return n(i) + " x\n"; }, std::string("1 a\0b\n", 6))},
      {"FieldBeyondTheBound",
       manyLines(
           300, [](int i) { return n(i) + " x\n"; }, "1 " + std::string(70000, 'y') + "\n")},
      {"HeaderColumnsMissing",
       "from,to\n" + manyLines(
                         700, [](int i) { return n(i) + ',' + n(i) + '\n'; }, "9\n")},
      {"NewNodesInEveryBlockThenOneBeyondTheDenseTable",
       manyLines(700,
                 [](int i) {
                   // The second end is at most i, while the first jumps about below 2003. i = 400
                   // gives "1763 377" and then the extra line "5000000 1", whose first id is far
                   // above the others.
                   return n(i * i % 2003) + ' ' + n((i * 31 + 7) % (i + 1)) +
                          (i == 400 ? "\n5000000 1\n" : "\n");
                 })},
      {"ErrorsInTwoPlacesFirstWins",
       manyLines(
           300, [](int i) { return n(i) + ' ' + n(i) + '\n'; }, "1 2 bad\n") +
           manyLines(
               300, [](int i) { return n(i) + ' ' + n(i) + '\n'; }, "x\n")},
  };
  return all;
}

class ParallelEdgeListTest : public testing::TestWithParam<Input> {};

TEST_P(ParallelEdgeListTest, GivesWhatOneThreadGives) {
  const std::string &text = GetParam().text;
  // The reference: one thread, with blocks and stretches of 1 GiB, more than any input holds, so
  // nothing is cut.
  const ReadResult expected =
      readWith(text, EdgeListOptions{1, std::size_t(1) << 30, std::size_t(1) << 30});
  // Threads, block bytes, stretch bytes. Blocks of 61 bytes are shorter than many inputs' runs of
  // lines, and the 70000-byte field is longer than even the largest block here, 65536, so it spans
  // blocks in every set.
  const EdgeListOptions cuts[] = {{4, 61, 1}, {3, 4096, 100}, {8, 1 << 16, 512}, {0, 997, 37}};
  for (const EdgeListOptions &options : cuts) {
    SCOPED_TRACE(std::to_string(options.threads) + " threads, blocks of " +
                 std::to_string(options.blockBytes) + ", stretches of " +
                 std::to_string(options.stretchBytes));
    // EXPECT rather than ASSERT, so that one failing cut does not hide the others.
    EXPECT_EQ(readWith(text, options), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(EdgeLists, ParallelEdgeListTest, testing::ValuesIn(inputs()),
                         [](const testing::TestParamInfo<Input> &info) {
                           return std::string(info.param.name);
                         });

// The inputs mean what they say: the graphs are read and the errors are
// those of the lines that were made bad.
TEST(ParallelEdgeListInputs, ReadAsIntended) {
  const EdgeListOptions one{1, std::size_t(1) << 30, std::size_t(1) << 30};
  // An unknown name gives an empty ReadResult, so the names below must be kept in step with
  // inputs().
  const auto result = [&](const char *name) {
    for (const Input &input : inputs())
      if (std::string(input.name) == name) return readWith(input.text, one);
    return ReadResult{};
  };
  EXPECT_EQ(result("IntegersWeightsCommentsBlanks").ends.size(), 600u);
  // Also shows that the byte order mark is dropped: otherwise the first id would begin with its
  // three bytes.
  EXPECT_EQ(result("CrLfByteOrderMarkNoLastNewline").ids.front(), "0");
  EXPECT_EQ(result("WordsQuotesAndHugeIntegers").ids.front(), "node \"0\" x");
  EXPECT_TRUE(result("HeaderWithColumnsThatTurnToText").directed);
  // The bad line follows 700 good ones, and the weight in "5 6 2.x" starts at column 5; lines and
  // columns count from 1.
  EXPECT_EQ(result("BadWeightDeepInside").error, "701:5: bad number '2.x' for the edge weight");
  EXPECT_EQ(result("OneFieldLine").error, "701:1: expected two node identifiers on the line");
  EXPECT_EQ(result("EmptyQuotedIdentifier").error, "701:3: empty node identifier");
  EXPECT_EQ(result("InvalidUtf8").error, "701:6: invalid UTF-8 (byte 0xe9): text must be UTF-8");
  // The tail is built with an explicit length of 6, because a plain C string would end at the NUL,
  // its fourth byte.
  EXPECT_EQ(result("NulByte").error, "701:4: unexpected NUL byte");
  // The place is the start of the field, right after "1 ", not the byte where the bound is passed.
  EXPECT_EQ(result("FieldBeyondTheBound").error, "301:3: field longer than 65536 bytes");
  EXPECT_EQ(result("HeaderColumnsMissing").error,
            "702:1: expected the source and target columns that the header names");
  EXPECT_EQ(result("NewNodesInEveryBlockThenOneBeyondTheDenseTable").ends.size(), 701u);
  EXPECT_EQ(result("ErrorsInTwoPlacesFirstWins").error,
            "301:5: bad number 'bad' for the edge weight");
}

} // namespace
