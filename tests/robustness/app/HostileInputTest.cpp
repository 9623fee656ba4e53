// Inputs made to hurt a reader: endless streams, NUL bytes, control bytes and
// huge identifiers that end up in messages, declarations that a naive reader
// multiplies by the number of elements, a hundred thousand attribute names,
// and headers that claim more nodes than the memory holds. Each is refused
// with a one-line message, or read at the cost of its own size.
#include <functional>
#include <gtest/gtest.h>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "GraphReader.h"

namespace {

/// A stream that never ends: the same byte over and over, as /dev/zero.
class EndlessBytes : public std::streambuf {
public:
  explicit EndlessBytes(char byte) : block_(1 << 16, byte) {}

protected:
  int_type underflow() override {
    setg(block_.data(), block_.data(), block_.data() + block_.size());
    return traits_type::to_int_type(block_[0]);
  }

private:
  std::string block_;
};

const std::string LONG_DEFAULT(1000, 'd');
constexpr unsigned DECLARED = 300;

/// Many attributes, each with a long default, and as many nodes with none of
/// their own: copied into every node the defaults would take DECLARED^2 kB.
std::string gexfWithDefaults() {
  std::string text = "<gexf><graph><attributes class=\"node\">";
  for (unsigned a = 0; a < DECLARED; ++a)
    text += "<attribute id=\"a" + std::to_string(a) + "\" title=\"t" + std::to_string(a) +
            "\" type=\"string\"><default>" + LONG_DEFAULT + "</default></attribute>";
  text += "</attributes><nodes>";
  for (unsigned n = 0; n < DECLARED; ++n) text += "<node id=\"" + std::to_string(n) + "\"/>";
  return text + "</nodes></graph></gexf>";
}

std::string graphmlWithDefaults() {
  std::string text = "<graphml>";
  for (unsigned a = 0; a < DECLARED; ++a)
    text += "<key id=\"a" + std::to_string(a) + "\" for=\"node\" attr.name=\"t" +
            std::to_string(a) + "\" attr.type=\"string\"><default>" + LONG_DEFAULT +
            "</default></key>";
  text += "<graph>";
  for (unsigned n = 0; n < DECLARED; ++n) text += "<node id=\"" + std::to_string(n) + "\"/>";
  return text + "</graph></graphml>";
}

constexpr unsigned MANY_NAMES = 160000;

std::string gmlNodeWithManyAttributes() {
  std::string text = "graph [ node [ id 1 ";
  for (unsigned a = 0; a < MANY_NAMES; ++a) text += "k" + std::to_string(a) + " 1 ";
  return text + "] ]";
}

void everyNodeHasTheDefault(const GraphDocument &document) {
  ASSERT_EQ(document.graph.nodeCount(), DECLARED);
  ASSERT_EQ(document.nodeColumns().size(), std::size_t{DECLARED});
  for (const auto &column : document.nodeColumns()) {
    EXPECT_EQ(column->size(), 0u) << column->name() << " holds a copy per node";
    for (unsigned n = 0; n < DECLARED; n += 37) EXPECT_EQ(column->text(n), LONG_DEFAULT);
  }
}

struct Hostile {
  const char *name;
  InputFormat format;
  std::function<std::unique_ptr<std::istream>()> input;
  /// The start of the error message; empty when the input is to be read.
  std::string message;
  std::size_t line = 0;
  std::function<void(const GraphDocument &)> check = nullptr;
};

void PrintTo(const Hostile &hostile, std::ostream *out) { *out << hostile.name; }

std::function<std::unique_ptr<std::istream>()> text(std::string content) {
  return [content] { return std::make_unique<std::istringstream>(content); };
}

std::function<std::unique_ptr<std::istream>()> endless(char byte) {
  return [byte] {
    struct EndlessStream : std::istream {
      explicit EndlessStream(char b) : std::istream(nullptr), bytes(b) { rdbuf(&bytes); }
      EndlessBytes bytes;
    };
    return std::make_unique<EndlessStream>(byte);
  };
}

class HostileInput : public testing::TestWithParam<Hostile> {};

TEST_P(HostileInput, IsRefusedOrReadAtItsOwnSize) {
  const Hostile &hostile = GetParam();
  const std::unique_ptr<std::istream> in = hostile.input();
  GraphDocument document;
  ReadError error;
  const bool read = readGraph(*in, hostile.format, "input", document, error);
  if (hostile.message.empty()) {
    ASSERT_TRUE(read) << error.toString();
    if (hostile.check) hostile.check(document);
    return;
  }
  ASSERT_FALSE(read);
  EXPECT_EQ(error.message.substr(0, hostile.message.size()), hostile.message) << error.toString();
  if (hostile.line > 0) {
    EXPECT_EQ(error.line, hostile.line) << error.toString();
  }
  for (const char c : error.message)
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20)
        << "raw control byte in " << error.toString();
}

const std::string NUL_BYTE = "unexpected NUL byte";

INSTANTIATE_TEST_SUITE_P(
    Readers, HostileInput,
    testing::Values(
        // /dev/zero: refused at once, never buffered.
        Hostile{"ZerosAsGml", InputFormat::GML, endless('\0'), NUL_BYTE, 1},
        Hostile{"ZerosAsGraphML", InputFormat::GraphML, endless('\0'), NUL_BYTE, 1},
        Hostile{"ZerosAsGexf", InputFormat::GEXF, endless('\0'), NUL_BYTE, 1},
        Hostile{"ZerosAsJson", InputFormat::JSON, endless('\0'), NUL_BYTE, 1},
        Hostile{"ZerosAsDot", InputFormat::DOT, endless('\0'), NUL_BYTE, 1},
        Hostile{"ZerosAsPajek", InputFormat::Pajek, endless('\0'), NUL_BYTE, 1},
        Hostile{"ZerosAsMatrixMarket", InputFormat::MatrixMarket, endless('\0'), NUL_BYTE, 1},
        Hostile{"ZerosAsEdgeList", InputFormat::EdgeList, endless('\0'), NUL_BYTE, 1},
        // Text without a line end: a line's length is bounded.
        Hostile{"EndlessLineAsPajek", InputFormat::Pajek, endless('a'), "line longer than 64 MB",
                1},
        Hostile{"EndlessLineAsMatrixMarket", InputFormat::MatrixMarket, endless('a'),
                "line longer than 64 MB", 1},
        Hostile{"EndlessLineAsEdgeList", InputFormat::EdgeList, endless('a'),
                "line longer than 64 MB", 1},
        // Formats read whole: a token's length is bounded.
        Hostile{"EndlessTokenAsGml", InputFormat::GML, endless('a'), "token longer than 64 MB", 1},
        Hostile{"EndlessTokenAsDot", InputFormat::DOT, endless('a'), "token longer than 64 MB", 1},
        Hostile{"EndlessTokenAsJson", InputFormat::JSON, endless('a'), "token longer than 64 MB",
                1},
        Hostile{"EndlessTokenAsGraphML", InputFormat::GraphML, endless('a'),
                "token longer than 64 MB", 1},
        Hostile{"EndlessTokenAsGexf", InputFormat::GEXF, endless('a'), "token longer than 64 MB",
                1},
        // NUL inside identifiers, raw or by escape, in every reader.
        Hostile{"NulInPajekLabel", InputFormat::Pajek,
                text(std::string("*Vertices 2\n1 \"a\0b\"\n", 20)), NUL_BYTE, 2},
        Hostile{"NulInEdgeListId", InputFormat::EdgeList, text(std::string("a\0b c\n", 6)),
                NUL_BYTE, 1},
        Hostile{"NulEscapedInJsonId", InputFormat::JSON,
                text(R"({"nodes":[{"id":"a\u0000b"}],"links":[]})"), "NUL character", 1},
        Hostile{"NulReferenceInGraphMLId", InputFormat::GraphML,
                text("<graphml><graph>\n<node id=\"a&#0;b\"/></graph></graphml>"),
                "character reference to NUL", 2},
        Hostile{
            "NulReferenceInGexfLabel", InputFormat::GEXF,
            text("<gexf><graph><nodes>\n<node id=\"a\" label=\"&#x000;\"/></nodes></graph></gexf>"),
            "character reference to NUL", 2},
        Hostile{"NulReferenceInGmlLabelStaysText", InputFormat::GML,
                text("graph [ node [ id 1 label \"a&#0;b\" ] ]"), "", 0,
                [](const GraphDocument &document) {
                  EXPECT_EQ(document.findNodeColumn("label")->text(0), "a&#0;b");
                }},
        // What a file says ends up in messages: shown escaped, and cut.
        Hostile{"ControlBytesInMessage", InputFormat::Pajek,
                text("*Vertices 2\n\x1b[31m\x07 \"x\"\n"),
                "expected a vertex number, found '\\x1b[31m\\x07'", 2},
        Hostile{"HugeIdInMessage", InputFormat::GraphML,
                text("<graphml><graph><node id=\"a\"/><edge source=\"a\" target=\"" +
                     std::string(2'000'000, 'x') + "\"/></graph></graphml>"),
                "unknown node '" + std::string(80, 'x') + "...' in an edge"},
        // Declarations that would be multiplied by the number of elements.
        Hostile{"GexfDefaultsKeptOnce", InputFormat::GEXF, text(gexfWithDefaults()), "", 0,
                everyNodeHasTheDefault},
        Hostile{"GraphMLDefaultsKeptOnce", InputFormat::GraphML, text(graphmlWithDefaults()), "", 0,
                everyNodeHasTheDefault},
        // One node with 160,000 attribute names: each name is found by hash.
        Hostile{"ManyAttributeNames", InputFormat::GML, text(gmlNodeWithManyAttributes()), "", 0,
                [](const GraphDocument &document) {
                  EXPECT_EQ(document.nodeColumns().size(), std::size_t{MANY_NAMES});
                  const AttributeColumn *last =
                      document.findNodeColumn("k" + std::to_string(MANY_NAMES - 1));
                  ASSERT_NE(last, nullptr);
                  EXPECT_EQ(last->number(0), 1.0);
                }},
        // A 21-byte header that claims more nodes than the memory holds.
        Hostile{"VerticesBeyondMemory", InputFormat::Pajek, text("*Vertices 4294967294\n"),
                "not enough memory for 4294967294 nodes (they need about 614399 MB"}),
    [](const testing::TestParamInfo<Hostile> &info) { return std::string(info.param.name); });

} // namespace
