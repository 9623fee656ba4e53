// Rules that hold across the readers: text is UTF-8 or the read fails at the
// first bad byte, in every format; compressed input is read whatever the
// format, within limits; edge list headers name their columns.
#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

#include "ReadTestSupport.h"
#include "Utf8.h"

namespace {

struct Utf8Case {
  const char *what;
  InputFormat format;
  std::string text;
  std::size_t line;
  std::size_t column;
};

// A Latin-1 "é" (0xE9) in a name or label of each format.
// Kept as written: a case a row, as the table reads.
// clang-format off
const Utf8Case utf8Cases[] = {
    {"GraphML", InputFormat::GraphML, "<graphml><graph>\n<node id='caf\xE9'/></graph></graphml>", 2, 14},
    {"GEXF", InputFormat::GEXF, "<gexf><graph><nodes>\n <node id='a' label='\xE9t\xE9'/></nodes></graph></gexf>", 2, 22},
    {"GML", InputFormat::GML, "graph [\n  node [ id 1 label \"caf\xE9\" ]\n]", 2, 25},
    {"DOT", InputFormat::DOT, "graph {\n  a -- \"caf\xE9\"\n}", 2, 12},
    {"EdgeList", InputFormat::EdgeList, "a b\nb caf\xE9\n", 2, 6},
    {"JSON", InputFormat::JSON, "{\"nodes\": [\n {\"id\": \"caf\xE9\"}], \"links\": []}", 2, 13},
    {"Pajek", InputFormat::Pajek, "*Vertices 1\n1 \"caf\xE9\"\n", 2, 7},
    {"MatrixMarket", InputFormat::MatrixMarket,
     "%%MatrixMarket matrix coordinate pattern general\n% caf\xE9\n1 1 1\n1 1\n", 2, 6},
};
// clang-format on

class Utf8RuleTest : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8RuleTest, InvalidBytesFailAtTheirPlace) {
  const Utf8Case &c = GetParam();
  const ReadOutcome outcome = readText(c.text, c.format);
  ASSERT_FALSE(outcome.ok);
  // readText gives the input the name "text", which is why the message starts with it. The wording
  // is the same for every format; only line and column vary.
  EXPECT_EQ(outcome.error.toString(), "text:" + std::to_string(c.line) + ":" +
                                          std::to_string(c.column) +
                                          ": invalid UTF-8 (byte 0xe9): text must be UTF-8");
}

INSTANTIATE_TEST_SUITE_P(Formats, Utf8RuleTest, testing::ValuesIn(utf8Cases),
                         [](const testing::TestParamInfo<Utf8Case> &info) {
                           return std::string(info.param.what);
                         });

TEST(Utf8Rule, WellFormedSequencesOnly) {
  // Each text is paired with the offset of the first byte of its first malformed sequence, or npos
  // when there is none. The offset is that of the lead byte, not of the byte that breaks the
  // sequence: "\xE2\x28\xA1" gives 0.
  const std::pair<std::string, std::size_t> cases[] = {
      {"plain ascii", std::string::npos},
      {"\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", std::string::npos},
      {"a\xC0\xAF", 1},         // overlong '/'
      {"ab\xE0\x80\xAF", 2},    // overlong, three bytes
      {"\xED\xA0\x80", 0},      // a surrogate
      {"x\xF4\x90\x80\x80", 1}, // beyond U+10FFFF
      {"\xC3", 0},              // cut short
      {"ok\x80", 2},            // a stray continuation byte
      {"\xE2\x28\xA1", 0},      // a lead byte without its continuation
  };
  for (const auto &[text, offset] : cases) EXPECT_EQ(invalidUtf8Offset(text), offset) << text;
}

TEST(Utf8Rule, DeclaredLatin1IsConverted) {
  // The declaration makes byte 0xE9 valid input: it is Latin-1 for U+00E9 and must come out as the
  // two UTF-8 bytes 0xC3 0xA9.
  const ReadOutcome outcome =
      readText("<?xml version='1.0' encoding='ISO-8859-1'?>\n<graphml><graph><node "
               "id='caf\xE9'/></graph></graphml>",
               InputFormat::GraphML);
  ASSERT_TRUE(outcome.ok) << outcome.error.toString();
  EXPECT_EQ(outcome.document->nodeIds, std::vector<std::string>{"caf\xC3\xA9"});
  // DOT declares its encoding through the charset graph attribute instead, and the id after it
  // must be converted in the same way.
  const ReadOutcome dot = readText("graph { charset = \"Latin1\"; caf\xE9 }", InputFormat::DOT);
  ASSERT_TRUE(dot.ok) << dot.error.toString();
  EXPECT_EQ(dot.document->nodeIds, std::vector<std::string>{"caf\xC3\xA9"});
  EXPECT_TRUE(dot.document->graphAttributes.empty()) << "the converted text is no longer Latin-1";
  const ReadOutcome other =
      readText("<?xml version='1.0' encoding='windows-1252'?>\n<gexf/>", InputFormat::GEXF);
  // Column 21 is where the word "encoding" starts in the declaration, after 20 characters.
  EXPECT_EQ(other.error.toString(),
            "text:1:21: unsupported encoding 'windows-1252' (UTF-8, UTF-16 or ISO-8859-1)");
}

// Compresses a text in memory into one complete gzip member, so the tests need no compressed
// fixture files.
std::string gzipped(const std::string &text, int level = 6) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own; 15
  // is the largest window, 32 KiB.
  deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // deflateBound must follow deflateInit2, as it depends on the chosen settings. A buffer of this
  // size lets the single Z_FINISH call below write everything.
  std::string out(deflateBound(&stream, text.size()), '\0');
  // zlib declares next_in without const by default but only reads from it, hence the const_cast.
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef *>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // Cuts the buffer to the bytes written; the unused zeros would otherwise follow the gzip member
  // as extra input.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST(CompressedInput, EveryFormatAndConcatenatedMembers) {
  const ReadOutcome gml =
      readText(gzipped("graph [ node [ id 1 ] node [ id 2 ] edge [ source 1 target 2 ] ]"),
               InputFormat::GML);
  ASSERT_TRUE(gml.ok) << gml.error.toString();
  EXPECT_EQ(edgeEnds(*gml.document),
            (std::vector<std::pair<std::string, std::string>>{{"1", "2"}}));
  // `cat a.gz b.gz` is one file of both texts.
  const ReadOutcome joined = readText(gzipped("a b\n") + gzipped("b c\n"), InputFormat::EdgeList);
  ASSERT_TRUE(joined.ok) << joined.error.toString();
  // "b" ends the first member and starts the second, yet is one node: both members feed one read.
  EXPECT_EQ(joined.document->nodeIds, (std::vector<std::string>{"a", "b", "c"}));
  // A lone 0x1F that starts no gzip file is text.
  const ReadOutcome notGzip = readText("\x1f"
                                       "a b\n",
                                       InputFormat::EdgeList);
  // A gzip file starts with 0x1F 0x8B, and here 'a' follows instead. The literal is split in two
  // because 'a' is a hex digit and would otherwise become part of the \x escape.
  EXPECT_TRUE(notGzip.ok) << notGzip.error.toString();
}

TEST(CompressedInput, DamageAndBombsAreRefused) {
  const std::string good = gzipped("a b\nb c\nc d\n");
  std::string corrupt = good;
  // A gzip header without optional fields takes 10 bytes, so index 12 lies in the compressed data.
  // The XOR changes four bits of that byte, so it is sure to differ.
  corrupt[12] = static_cast<char>(corrupt[12] ^ 0x55);
  const ReadOutcome damaged = readText(corrupt, InputFormat::EdgeList);
  ASSERT_FALSE(damaged.ok);
  EXPECT_NE(damaged.error.message.find("gzip"), std::string::npos) << damaged.error.toString();
  // The gzip trailer is 8 bytes, a checksum and a length. Dropping 6 leaves the compressed data
  // whole, so only a reader that insists on the full trailer notices the loss.
  const ReadOutcome truncated = readText(good.substr(0, good.size() - 6), InputFormat::EdgeList);
  EXPECT_EQ(truncated.error.toString(),
            "text: unexpected end of compressed data: the gzip file is truncated");
  // 80 MiB of one repeated edge in 80 KiB: a thousand times smaller.
  const ReadOutcome bomb =
      readText(gzipped(std::string(80u << 20, '\n'), 9), InputFormat::EdgeList);
  // The input is all newlines, so it holds no edge that could be wrong: only the growth limit can
  // refuse it. Deflate shrinks such a run roughly a thousandfold, well past the limit of 100.
  ASSERT_FALSE(bomb.ok);
  EXPECT_EQ(bomb.error.toString(),
            "text: decompressed data grows beyond 100 times its compressed size: "
            "refused as a likely decompression bomb");
}

// An edge list and what its header, or the lack of one, must lead to: direction, ends and one
// chosen column.
struct HeaderCase {
  const char *what;
  const char *text;
  bool directed;
  // Source and target ids in line order, whatever order the columns have in the text.
  std::vector<std::pair<std::string, std::string>> edges;
  const char *column; ///< an edge column the header names
  AttributeColumn::Kind kind;
  std::vector<const char *> values; ///< its text per edge, nullptr for none
};

// In the "any order" case the header is weight, TO, from, so the row "0.5 x y" is the edge y to x;
// the names match without regard to case. Its second row has an empty weight, hence nullptr. In
// the mixed Type case a single Undirected row is enough to keep the graph undirected, and Type
// stays readable as a text column.
const HeaderCase headerCases[] = {
    {"value column",
     "source,target,value\na,b,1\nb,c,2.5\n",
     false,
     {{"a", "b"}, {"b", "c"}},
     "value",
     AttributeColumn::Kind::Number,
     {"1", "2.5"}},
    {"Gephi edge table",
     "Source,Target,Type,Id,Label,Weight\n1,2,Directed,0,,1.0\n2,3,Directed,1,x,3\n",
     true,
     {{"1", "2"}, {"2", "3"}},
     "Weight",
     AttributeColumn::Kind::Number,
     {"1", "3"}},
    {"mixed Type stays undirected",
     "Source,Target,Type\n1,2,Directed\n2,3,Undirected\n",
     false,
     {{"1", "2"}, {"2", "3"}},
     "Type",
     AttributeColumn::Kind::Text,
     {"Directed", "Undirected"}},
    {"ends found by name in any order",
     "weight\tTO\tfrom\n0.5\tx\ty\n\tz\tx\n",
     false,
     {{"y", "x"}, {"x", "z"}},
     "weight",
     AttributeColumn::Kind::Number,
     {"0.5", nullptr}},
    {"a column with a word becomes text",
     "src dst note\na b 7\nb c seven\n",
     false,
     {{"a", "b"}, {"b", "c"}},
     "note",
     AttributeColumn::Kind::Text,
     {"7", "seven"}},
    {"quoted labels hold commas",
     "Source,Target,Label\na,b,\"x, y\"\nb,a,\"say \"\"no\"\"\"\n",
     false,
     {{"a", "b"}, {"b", "a"}},
     "Label",
     AttributeColumn::Kind::Text,
     {"x, y", "say \"no\""}},
    {"a header without end names keeps the first two",
     "u v w\n1 2 0.5\n",
     false,
     {{"1", "2"}},
     "w",
     AttributeColumn::Kind::Number,
     {"0.5"}},
    {"no header: the third field is the weight",
     "1 2 0.5\n2 3\n",
     false,
     {{"1", "2"}, {"2", "3"}},
     "weight",
     AttributeColumn::Kind::Number,
     {"0.5", nullptr}},
};

class HeaderRuleTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderRuleTest, NamesTheColumns) {
  const HeaderCase &c = GetParam();
  const ReadOutcome outcome = readText(c.text, InputFormat::EdgeList);
  ASSERT_TRUE(outcome.ok) << outcome.error.toString();
  EXPECT_EQ(outcome.document->directed, c.directed);
  EXPECT_EQ(edgeEnds(*outcome.document), c.edges);
  const AttributeColumn *column = outcome.document->findEdgeColumn(c.column);
  // The lines below use the pointer, so a missing column has to end the test here.
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->kind(), c.kind);
  for (std::size_t e = 0; e < c.values.size(); ++e) {
    // nullptr asks for no value at all, which differs from an empty text: has(e) must be false.
    if (c.values[e])
      EXPECT_EQ(column->text(e), c.values[e]) << e;
    else
      EXPECT_FALSE(column->has(e)) << e;
  }
}

// No name generator is given, so GoogleTest numbers these tests from 0 in the order of
// headerCases; inserting a case shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(EdgeLists, HeaderRuleTest, testing::ValuesIn(headerCases));

TEST(OtherFormats, AreRefusedAsEdgeLists) {
  // Each text starts like another format and must be named as such, at its first character that is
  // not blank: the XML case has a newline and two spaces first, so 2:3. "%%MatrixMarket" needs its
  // own check because '%' also starts an edge list comment, and the size line "2 2 1" would then
  // pass for an edge.
  const std::pair<const char *, const char *> cases[] = {
      {"[1, 2]", "text:1:1: this is JSON, not an edge list"},
      {"\n  <?xml version='1.0'?><graphml/>",
       "text:2:3: this is XML (GraphML or GEXF), not an edge list"},
      {"graph [\n node [ id 1 ] ]", "text:1:1: this is GML or DOT, not an edge list"},
      {"digraph{a->b}", "text:1:1: this is GML or DOT, not an edge list"},
      {"*Vertices 3\n", "text:1:1: this is a Pajek network, not an edge list"},
      {"%%MatrixMarket matrix coordinate real general\n2 2 1\n1 2 3\n",
       "text:1:1: this is a Matrix Market file, not an edge list"},
  };
  for (const auto &[text, message] : cases)
    EXPECT_EQ(readText(text, InputFormat::EdgeList).error.toString(), message);
}

TEST(GmlStrings, GraphToolBackslashEscapesAndEntities) {
  // Without the C++ escapes, the id is written a\"b and the label back\\slash &amp; &#233; \n in
  // the GML text.
  const ReadOutcome outcome =
      readText("graph [ node [ id \"a\\\"b\" label \"back\\\\slash &amp; &#233; \\n\" ] ]",
               InputFormat::GML);
  ASSERT_TRUE(outcome.ok) << outcome.error.toString();
  EXPECT_EQ(outcome.document->nodeIds, std::vector<std::string>{"a\"b"});
  // The doubled backslash becomes one and both entities are decoded, but \n is not an escape here:
  // it stays a backslash and an 'n'.
  EXPECT_EQ(outcome.document->findNodeColumn("label")->text(0), "back\\slash & \xC3\xA9 \\n");
  const ReadOutcome multigraph = readText("graph [ multigraph 1 node [ id 1 ] ]", InputFormat::GML);
  ASSERT_TRUE(multigraph.ok);
  // The multigraph flag is accepted but not kept as an attribute of the graph.
  EXPECT_TRUE(multigraph.document->graphAttributes.empty());
}

} // namespace
