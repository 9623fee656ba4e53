// Choosing a format by name or extension, opening files, and error texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FormatSniffer.h"

#include "ReadTestSupport.h"

namespace {

// Pins how the input format is settled: from a name or extension, from a format the caller gives,
// or from the first bytes of the content. Table tests call inputFormatFromName and
// formatFromContent directly, with std::nullopt as the expected answer where nothing can be told.
// Other tests go through readGraphFile and readGraph and compare the ReadError they fill. One test
// ties the two lookups together: a fixture's name and its content must agree. No test leaves state
// for another, so they run in any order.
TEST(FormatNames, NamesAndExtensionsPickTheirFormat) {
  // Letter case and a leading dot make no difference, and only the last extension counts. A final
  // gz is taken off first: "G.NET.GZ" leaves "G.NET", which is Pajek, while "g.gz" leaves "g",
  // which names nothing.
  const std::pair<const char *, std::optional<InputFormat>> cases[] = {
      {"graphml", InputFormat::GraphML},
      {".GraphML", InputFormat::GraphML},
      {"gml", InputFormat::GML},
      {"dot", InputFormat::DOT},
      {".gv", InputFormat::DOT},
      {"edges", InputFormat::EdgeList},
      {"edgelist", InputFormat::EdgeList},
      {"txt", InputFormat::EdgeList},
      {".tsv", InputFormat::EdgeList},
      {"CSV", InputFormat::EdgeList},
      {"mtx", InputFormat::MatrixMarket},
      {".json", InputFormat::JSON},
      {"data/web.graph.json", InputFormat::JSON},
      {"net", InputFormat::Pajek},
      {"pajek", InputFormat::Pajek},
      {".gexf", InputFormat::GEXF},
      {"g.graphml.gz", InputFormat::GraphML},
      {"G.NET.GZ", InputFormat::Pajek},
      {"g.gz", std::nullopt},
      {"web.gt", InputFormat::GraphTool},
      {"web.gt.gz", InputFormat::GraphTool},
      {"gz", std::nullopt},
      {"xml", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"graph", std::nullopt},
  };
  for (const auto &[name, format] : cases) EXPECT_EQ(inputFormatFromName(name), format) << name;
  // The order of the names is part of the expectation. gz is not among them, as it wraps a format
  // rather than being one.
  EXPECT_EQ(
      inputFormatNames(),
      "graphml, gml, dot, gv, edges, edgelist, txt, tsv, csv, mtx, json, net, pajek, gexf, gt");
}

TEST(FormatNames, ErrorTextLeavesOutWhatIsUnknown) {
  // Zero means unknown for both line and column. 3 and 7 print as ":3:7", 3 and 0 as ":3", and 0
  // and 0 leave just the file name before the message.
  EXPECT_EQ((ReadError{"g.gml", 3, 7, "bad"}).toString(), "g.gml:3:7: bad");
  EXPECT_EQ((ReadError{"g.dot", 3, 0, "bad"}).toString(), "g.dot:3: bad");
  EXPECT_EQ((ReadError{"g.mtx", 0, 0, "bad"}).toString(), "g.mtx: bad");
}

// One document and one error serve all the calls, so each failing read has to replace what the
// previous one left in the error.
TEST(FormatNames, FilesAreOpenedByExtensionUnlessAFormatIsGiven) {
  GraphDocument document;
  ReadError error;
  // The extension gml is a known one, so the failure comes from opening the file. No line is
  // printed because nothing was read.
  EXPECT_FALSE(readGraphFile(fixturePath("valid/missing.gml"), std::nullopt, document, error));
  EXPECT_EQ(error.toString(),
            fixturePath("valid/missing.gml") + ": cannot open the file: No such file or directory");

  std::istringstream nothing;
  // An empty stream gives the content check nothing to go on, and "-" has no extension to fall
  // back on.
  EXPECT_FALSE(readGraph(nothing, std::nullopt, "-", document, error));
  EXPECT_EQ(error.toString(), "-: the format of standard input cannot be told from its content: "
                              "give --from, one of: " +
                                  inputFormatNames());

  // The format is given, so the name cannot be what fails. On Linux opening a folder for reading
  // can succeed, which is why it needs an error text of its own.
  EXPECT_FALSE(readGraphFile(fixturePath("valid"), InputFormat::GraphML, document, error));
  EXPECT_EQ(error.toString(), fixturePath("valid") + ": is a folder, not a graph file");

  // The extension h stands for no format and none is passed. Only a part of the message is
  // compared, so the rest of its wording may change.
  EXPECT_FALSE(readGraphFile(fixturePath("ReadTestSupport.h"), std::nullopt, document, error));
  EXPECT_NE(error.message.find("unknown input format"), std::string::npos);

  // The edge list read as GML fails at its '%' comment: the given format wins.
  EXPECT_FALSE(
      readGraphFile(fixturePath("valid/weighted.edges"), InputFormat::GML, document, error));
  EXPECT_EQ(error.line, 2u);
}

// A file added to either folder is covered without a change here, provided its first SNIFFED_BYTES
// bytes are enough to tell its format.
TEST(FormatNames, ContentTellsTheFormatOfEveryValidFixture) {
  // Each file's start alone gives the format its extension names.
  for (const std::filesystem::path &folder :
       {std::filesystem::path(fixturePath("valid")), std::filesystem::path(VELTO_EXAMPLES_DIR)})
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
      const std::optional<InputFormat> named = inputFormatFromName(entry.path().string());
      // CMakeLists.txt has to be left out by name: its extension txt would make it an edge list.
      if (!named || entry.path().filename() == "CMakeLists.txt") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string head(SNIFFED_BYTES, '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      // A file shorter than the buffer leaves NUL padding behind. Cutting to gcount keeps that
      // padding out of the content check: a file of 100 bytes gives a head of 100 bytes.
      head.resize(static_cast<std::size_t>(in.gcount()));
      EXPECT_EQ(formatFromContent(head), named) << entry.path();
    }
}

TEST(FormatNames, ContentThatIsNoGraphFormatTellsNothing) {
  // The ELF row is two literals because a hex escape takes every hex digit that follows, and the E
  // would become part of it. In the last row the single field "c" has no line end, so it may be a
  // line cut short and does not speak against an edge list, unlike the complete lines "one" and
  // "two".
  const std::pair<const char *, std::optional<InputFormat>> cases[] = {
      {"", std::nullopt},
      {"  \n\n", std::nullopt},
      {"#pragma once\nnamespace {\nint x;\n}\n", std::nullopt},
      {"<html><body>graph</body></html>", std::nullopt},
      {"\x7f"
       "ELF\x02\x01",
       std::nullopt},
      {"one\ntwo\n", std::nullopt},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- x -->\n<graphml>", InputFormat::GraphML},
      {"<?xml version=\"1.0\"?><gexf version=\"1.3\">", InputFormat::GEXF},
      {"# written by hand\ngraph [\n node [ id 1 ]\n]\n", InputFormat::GML},
      {"Creator \"igraph\"\ngraph\n[\n]\n", InputFormat::GML},
      {"/* a comment */ strict digraph \"g\" { a -> b }", InputFormat::DOT},
      {"// made by neato\ngraph G {\n a -- b\n}\n", InputFormat::DOT},
      {"% a comment\n*Vertices 3\n", InputFormat::Pajek},
      {"*network x\n", InputFormat::Pajek},
      {"%%MatrixMarket matrix coordinate real general\n", InputFormat::MatrixMarket},
      {"  [ {\"source\": 1} ]", InputFormat::JSON},
      {"% edges\na b\nb c\nc a 2 extra\n", InputFormat::EdgeList},
      {"source,target,weight\na,b,2\nb,c,3\n", InputFormat::EdgeList},
      {"1\t2\n2\t3\n", InputFormat::EdgeList},
      {"a b\nb c\nc", InputFormat::EdgeList},
  };
  for (const auto &[head, format] : cases) EXPECT_EQ(formatFromContent(head), format) << head;
}

TEST(FormatNames, StandardInputIsReadInTheFormatOfItsContent) {
  std::ifstream file(std::string(VELTO_EXAMPLES_DIR) + "/karate.graphml", std::ios::binary);
  // Copying the file into a string stream hides its name and extension from the reader, as with
  // real standard input.
  std::stringstream in;
  in << file.rdbuf();
  GraphDocument document;
  ReadError error;
  ASSERT_TRUE(readGraph(in, std::nullopt, "-", document, error)) << error.toString();
  // 34 nodes and 78 edges are the well-known size of the karate club network.
  EXPECT_EQ(document.graph.nodeCount(), 34u);
  EXPECT_EQ(document.graph.edgeCount(), 78u);
}

} // namespace
