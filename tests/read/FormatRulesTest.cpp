// Rules of the individual formats that the fixture files do not show: edge
// list headers and separators, DOT strictness, defaults of GraphML and GML.
#include <gtest/gtest.h>

#include <string>

#include "ReadTestSupport.h"

namespace {

// Feeds short texts to readText in a stated format and compares the document it returns with the
// expected direction, node ids and edges. Each row of the table is one rule and becomes one
// parameterized test, so a new rule needs only a new row. A separate test reads DOT three times in
// a row to show that a failed parse does not affect the reads after it.
struct Rule {
  // Printed with each failed check, since the test names themselves carry only a row number.
  const char *what;
  InputFormat format;
  // A C string ends at its first NUL byte, so a row cannot hold input with a NUL inside.
  const char *text;
  // Edge list rows all expect false. For Matrix Market the header decides: "general" gives a
  // directed graph, "skew-symmetric" an undirected one.
  bool directed;
  // Ids are compared as text and in order. The lines "1 a", "b 2", "999999999 1" and "0042
  // 999999999" give 1, a, b, 2, 999999999, 0042: each id once, at its first mention, with leading
  // zeros kept.
  std::vector<std::string> ids;
  // Pairs of source and target in the order of the edges. The Pajek line "2 3 4" under *edgeslist
  // gives two of them, 2 to 3 and 2 to 4, while the three statements of the strict DOT graph give
  // just one.
  std::vector<std::pair<std::string, std::string>> edges;
};

// Kept as written: a case a row or two, as the table reads.
// clang-format off
const Rule rules[] = {
    {"a header of column names is skipped", InputFormat::EdgeList, "Source Target\na b\n", false,
     {"a", "b"}, {{"a", "b"}}},
    {"a header whose third field is no number is skipped", InputFormat::EdgeList,
     "u v w\n1 2 0.5\n", false, {"1", "2"}, {{"1", "2"}}},
    {"a first line of names that are no column names is an edge", InputFormat::EdgeList,
     "alice bob\nbob carol\n", false, {"alice", "bob", "carol"}, {{"alice", "bob"}, {"bob", "carol"}}},
    {"only the first line can be a header", InputFormat::EdgeList, "1 2\nsource target\n", false,
     {"1", "2", "source", "target"}, {{"1", "2"}, {"source", "target"}}},
    {"comma separated values keep spaces inside names", InputFormat::EdgeList,
     "a b, c d\n", false, {"a b", "c d"}, {{"a b", "c d"}}},
    {"a quoted field holds commas and doubled quotes", InputFormat::EdgeList,
     "\"New York, NY\",Boston\n \"say \"\"hi\"\"\" , \"\"\"\"\n", false,
     {"New York, NY", "Boston", "say \"hi\"", "\""}, {{"New York, NY", "Boston"}, {"say \"hi\"", "\""}}},
    {"a quoted field holds spaces between words", InputFormat::EdgeList,
     "\"New York\" Boston 2\n\"Los Angeles\"  \"New York\"\n", false, {"New York", "Boston", "Los Angeles"},
     {{"New York", "Boston"}, {"Los Angeles", "New York"}}},
    {"a comma or tab in quotes leaves the first line separated by spaces", InputFormat::EdgeList,
     "\"New York, NY\" Boston\n\"tab\there\" Boston\n", false, {"New York, NY", "Boston", "tab\there"},
     {{"New York, NY", "Boston"}, {"tab\there", "Boston"}}},
    {"an unclosed quote is read as it stands", InputFormat::EdgeList, "\"a b\n", false, {"\"a", "b"},
     {{"\"a", "b"}}},
    {"integer and other ids keep the order the file names them", InputFormat::EdgeList,
     "1 a\nb 2\n999999999 1\n0042 999999999\n", false, {"1", "a", "b", "2", "999999999", "0042"},
     {{"1", "a"}, {"b", "2"}, {"999999999", "1"}, {"0042", "999999999"}}},
    {"a byte order mark is skipped in edge lists", InputFormat::EdgeList, "\xEF\xBB\xBF" "a b\n", false,
     {"a", "b"}, {{"a", "b"}}},
    {"a byte order mark is skipped in Matrix Market files", InputFormat::MatrixMarket,
     "\xEF\xBB\xBF%%MatrixMarket matrix coordinate pattern general\n1 1 1\n1 1\n", true, {"1"},
     {{"1", "1"}}},
    {"a byte order mark is skipped in GML", InputFormat::GML, "\xEF\xBB\xBFgraph [ node [ id 1 ] ]", false,
     {"1"}, {}},
    {"a byte order mark is skipped in DOT", InputFormat::DOT, "\xEF\xBB\xBFgraph { a }", false, {"a"}, {}},
    {"an empty input is an empty graph", InputFormat::EdgeList, "# nothing\n\n", false, {}, {}},
    {"a strict graph merges repeated edges", InputFormat::DOT, "strict graph { a -- b; b -- a; a -- b }",
     false, {"a", "b"}, {{"a", "b"}}},
    {"a multigraph keeps repeated edges", InputFormat::DOT, "digraph { a -> b; a -> b }", true,
     {"a", "b"}, {{"a", "b"}, {"a", "b"}}},
    {"edge statements name nodes in order", InputFormat::DOT, "graph { x -- {y z}; w }", false,
     {"x", "y", "z", "w"}, {{"x", "y"}, {"x", "z"}}},
    {"GraphML without edgedefault is undirected", InputFormat::GraphML,
     "<graphml><graph><node id='1'/><edge source='1' target='1'/></graph></graphml>", false, {"1"},
     {{"1", "1"}}},
    {"only the first GML graph is read", InputFormat::GML,
     "graph [ node [ id 1 ] ] graph [ node [ id 2 ] ]", false, {"1"}, {}},
    {"a skew-symmetric matrix is an undirected graph", InputFormat::MatrixMarket,
     "%%MatrixMarket matrix coordinate integer skew-symmetric\n2 2 1\n2 1 -3\n", false, {"1", "2"},
     {{"2", "1"}}},
    {"Pajek sections in any case, two-mode vertex counts, vertices without a line", InputFormat::Pajek,
     "*vertices 4 2\n*EDGES\n4 1 0.5\n*edgeslist\n2 3 4\n", false, {"1", "2", "3", "4"},
     {{"4", "1"}, {"2", "3"}, {"2", "4"}}},
    {"an empty Pajek network", InputFormat::Pajek, "% nothing yet\n*Vertices 0\n", false, {}, {}},
    {"JSON links may be called edges", InputFormat::JSON,
     R"({"directed": true, "nodes": [{"id": "p"}, {"id": "q"}], "edges": [{"source": "q", "target": "p"}]})",
     true, {"p", "q"}, {{"q", "p"}}},
};
// clang-format on

class FormatRuleTest : public testing::TestWithParam<Rule> {};

TEST_P(FormatRuleTest, GivesTheGraph) {
  const Rule &rule = GetParam();
  const ReadOutcome outcome = readText(rule.text, rule.format);
  // Stops here on a failed read, so that its error is reported instead of a row of differences in
  // the graph.
  ASSERT_TRUE(outcome.ok) << rule.what << ": " << outcome.error.toString();
  EXPECT_EQ(outcome.document->directed, rule.directed) << rule.what;
  // Whole vectors are compared, so a missing, an extra or a misplaced id each fail.
  EXPECT_EQ(outcome.document->nodeIds, rule.ids) << rule.what;
  EXPECT_EQ(edgeEnds(*outcome.document), rule.edges) << rule.what;
}

// With no name generator the tests are numbered from 0 in table order, so inserting a row
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Formats, FormatRuleTest, testing::ValuesIn(rules));

// The order of the three reads matters: a failure, a success after it, then another failure, all
// in one process.
TEST(FormatRules, ReadsAfterADotSyntaxErrorAreUnaffected) {
  // The arrow has no target, so the parse stops in the middle of a statement with node a already
  // named.
  const ReadOutcome broken = readText("digraph { a -> ; }", InputFormat::DOT);
  ASSERT_FALSE(broken.ok);
  EXPECT_EQ(broken.error.line, 1u);
  const ReadOutcome next = readText("digraph {\n\n c -> d; }", InputFormat::DOT);
  ASSERT_TRUE(next.ok) << next.error.toString();
  // Exactly c and d: an a here would have been carried over from the broken text.
  EXPECT_EQ(next.document->nodeIds, (std::vector<std::string>{"c", "d"}));
  const ReadOutcome third = readText("digraph {\n\n c -> ; }", InputFormat::DOT);
  EXPECT_EQ(third.error.line, 3u);
}

} // namespace
