// Malformed and truncated files: each gives one error with the line (and the
// column where the format has one) and what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "ReadTestSupport.h"

namespace {

// Reads broken fixtures from the invalid folder and checks each part of the error: file, line,
// column and a piece of the message. Each row of the table becomes one test named after its file.
// A separate test builds deeply nested texts in memory and expects GML to be refused, while JSON
// and GraphML are read to the end.
struct MalformedFile {
  const char *file;
  // Counted from 1. 0 means the error belongs to no line, as when memory runs out for
  // beyond-memory.mtx.
  std::size_t line;
  // Counted from 1, with 0 where the error tells no column, as for syntax.dot or the missing
  // entries of truncated.mtx.
  std::size_t column;
  // Looked for anywhere in the message, so it need not be the whole text.
  const char *fragment;
};

// The two huge matrices fail at different stages. 5000000000 nodes exceed what 32 bits can count,
// so oversize.mtx is refused at its size line. 4294967294 still fits, so beyond-memory.mtx fails
// for lack of memory and has no place in the file.
const MalformedFile malformedFiles[] = {
    {"truncated.graphml", 5, 16, "unexpected end of file"},
    {"unknown-node.graphml", 4, 5, "unknown node 'zz' in an edge"},
    {"bad-number.graphml", 5, 33, "bad number '1.5x' for key 'weight'"},
    {"duplicate-id.graphml", 4, 21, "duplicate node id 'a'"},
    {"mismatched-tags.graphml", 3, 20, "malformed XML: start-end tags mismatch"},
    {"unknown-key.graphml", 3, 18, "unknown key 'nokey'"},
    {"truncated.gml", 4, 1, "unexpected end of file: the list opened at line 3 is not closed"},
    {"unknown-node.gml", 3, 26, "unknown node '9' in an edge"},
    {"bad-number.gml", 2, 21, "bad number '12abc'"},
    {"duplicate-id.gml", 4, 27, "duplicate node id '1'"},
    {"missing-id.gml", 3, 3, "node without 'id'"},
    {"unterminated-string.gml", 2, 21, "unexpected end of file in a string"},
    {"stray-bracket.gml", 4, 1, "unexpected ']'"},
    {"syntax.dot", 3, 0, "syntax error near ';'"},
    {"truncated.dot", 4, 0, "unexpected end of file (syntax error)"},
    {"nul-byte.dot", 2, 1, "unexpected NUL byte"},
    {"bad-weight.edges", 3, 5, "bad number '2.x' for the edge weight"},
    {"one-field.edges", 2, 1, "expected two node identifiers"},
    {"truncated.mtx", 3, 0, "unexpected end of file: 1 of 3 entries"},
    {"huge-header.mtx", 2, 0, "unexpected end of file: 0 of 2 entries"},
    {"out-of-range.mtx", 4, 1, "row 4 out of range 1..3"},
    {"bad-number.mtx", 3, 5, "bad number 'one'"},
    {"oversize.mtx", 2, 1, "graph too large: 5000000000 nodes exceed the 32-bit node ids"},
    {"beyond-memory.mtx", 0, 0, "not enough memory for 4294967294 nodes"},
    {"extra-entries.mtx", 4, 1, "more entries than the 1 the size line gives"},
    {"array.mtx", 1, 23, "only 'coordinate' matrices"},
    {"no-header.mtx", 1, 1, "not a Matrix Market file"},
    {"truncated.json", 2, 25, "unexpected end of file"},
    {"unknown-node.json", 3, 30, "unknown node 'b' in a link"},
    {"duplicate-id.json", 3, 10, "duplicate node id '1'"},
    {"bad-id.json", 2, 10, "node id must be a string or a number"},
    {"bad-number.json", 2, 21,
     "malformed JSON: syntax error while parsing object - invalid literal; last read: '1.2.'"},
    {"no-nodes.json", 1, 1, "no \"nodes\" array"},
    {"mixed-ids.json", 2, 3, "node with \"id\" after nodes without"},
    {"index-out-of-range.json", 2, 36, "link target '2' is no node position 0..2"},
    {"out-of-range.net", 4, 3, "vertex 4 out of range 1..3"},
    {"no-vertices.net", 2, 1, "expected '*Vertices N' before the first edge"},
    {"matrix.net", 2, 1, "'*Matrix' sections are not read"},
    {"unknown-node.gexf", 4, 12, "unknown node 'zz' in an edge"},
    {"bad-number.gexf", 4, 36, "bad number 'big' for attribute 'size'"},
    {"latin1.csv", 2, 6, "invalid UTF-8 (byte 0xe9)"},
    {"latin1.graphml", 3, 14, "invalid UTF-8 (byte 0xe9)"},
    {"json.csv", 1, 1, "this is JSON, not an edge list"},
};

class MalformedFileTest : public testing::TestWithParam<MalformedFile> {};

TEST_P(MalformedFileTest, NamesLineColumnAndProblem) {
  const MalformedFile &expected = GetParam();
  const ReadOutcome outcome = readFixture(std::string("invalid/") + expected.file);
  ASSERT_FALSE(outcome.ok);
  const ReadError &error = outcome.error;
  // The error carries the full path the file was opened by, not the short name in the table.
  EXPECT_EQ(error.file, fixturePath(std::string("invalid/") + expected.file));
  EXPECT_EQ(error.line, expected.line) << error.toString();
  EXPECT_EQ(error.column, expected.column) << error.toString();
  EXPECT_NE(error.message.find(expected.fragment), std::string::npos) << error.toString();
  // Whatever a failed read leaves in the document, it must hold one id for each node of the graph.
  EXPECT_EQ(outcome.document->nodeIds.size(), outcome.document->graph.nodeCount());
}

INSTANTIATE_TEST_SUITE_P(Formats, MalformedFileTest, testing::ValuesIn(malformedFiles),
                         [](const testing::TestParamInfo<MalformedFile> &info) {
                           // GoogleTest allows only letters, digits and underscores here, so
                           // "bad-id.json" becomes "bad_id_json". Names must also be unique: two
                           // files that differ only in punctuation would clash.
                           std::string name = info.param.file;
                           // The cast matters because isalnum is undefined for negative values,
                           // which a plain char can hold.
                           for (char &c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Nesting is bounded without recursion: deep GML is refused at the limit,
// deep JSON values inside a node are skipped, neither exhausts the stack.
TEST(DeepNesting, IsRefusedOrSkippedWithoutRecursion) {
  // Far above the GML limit of 64, and deep enough that a reader calling itself for each level
  // would be likely to run out of stack.
  constexpr int depth = 100000;
  std::string gml = "graph [ node [ id 1 ";
  // The lists are never closed, so the expected message also shows that the limit is noticed
  // before the end of the text.
  for (int i = 0; i < depth; ++i) gml += "a [ ";
  const ReadOutcome deepGml = readText(gml, InputFormat::GML);
  ASSERT_FALSE(deepGml.ok);
  EXPECT_NE(deepGml.error.message.find("nested deeper than 64 levels"), std::string::npos);
  EXPECT_EQ(deepGml.error.line, 1u);

  std::string json = R"({"nodes": [{"id": 1, "deep": )";
  // As many closing as opening brackets, so the JSON is valid and the read has to succeed.
  json += std::string(depth, '[') + std::string(depth, ']') + "}]}";
  const ReadOutcome deepJson = readText(json, InputFormat::JSON);
  ASSERT_TRUE(deepJson.ok) << deepJson.error.toString();
  // The number 1 becomes the id "1", and nothing from the skipped value turns into a node.
  EXPECT_EQ(deepJson.document->nodeIds, std::vector<std::string>{"1"});

  std::string graphml = "<graphml><graph>";
  // Each node holds a graph that holds the next node, from n0 down to n99999.
  for (int i = 0; i < depth; ++i) graphml += "<node id=\"n" + std::to_string(i) + "\"><graph>";
  for (int i = 0; i < depth; ++i) graphml += "</graph></node>";
  graphml += "</graph></graphml>";
  const ReadOutcome deepGraphml = readText(graphml, InputFormat::GraphML);
  ASSERT_TRUE(deepGraphml.ok) << deepGraphml.error.toString();
  // Nodes of every level land in the one graph, so none of the 100000 may be dropped for being
  // nested.
  EXPECT_EQ(deepGraphml.document->graph.nodeCount(), static_cast<unsigned>(depth));
}

} // namespace
