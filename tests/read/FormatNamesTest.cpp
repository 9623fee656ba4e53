// Choosing a format by name or extension, opening files, and error texts.
#include <gtest/gtest.h>

#include <string>

#include "ReadTestSupport.h"

namespace {

TEST(FormatNames, NamesAndExtensionsPickTheirFormat) {
  const std::pair<const char *, std::optional<InputFormat>> cases[] = {
      {"graphml", InputFormat::GraphML},   {".GraphML", InputFormat::GraphML},
      {"gml", InputFormat::GML},           {"dot", InputFormat::DOT},
      {".gv", InputFormat::DOT},           {"edges", InputFormat::EdgeList},
      {"edgelist", InputFormat::EdgeList}, {"txt", InputFormat::EdgeList},
      {".tsv", InputFormat::EdgeList},     {"CSV", InputFormat::EdgeList},
      {"mtx", InputFormat::MatrixMarket},  {".json", InputFormat::JSON},
      {"data/web.graph.json", InputFormat::JSON},
      {"net", InputFormat::Pajek},         {"pajek", InputFormat::Pajek},
      {".gexf", InputFormat::GEXF},        {"g.graphml.gz", InputFormat::GraphML},
      {"G.NET.GZ", InputFormat::Pajek},    {"g.gz", std::nullopt},
      {"gz", std::nullopt},
      {"xml", std::nullopt},               {"", std::nullopt},
      {".", std::nullopt},                 {"graph", std::nullopt},
  };
  for (const auto &[name, format] : cases) EXPECT_EQ(inputFormatFromName(name), format) << name;
  EXPECT_EQ(inputFormatNames(),
            "graphml, gml, dot, gv, edges, edgelist, txt, tsv, csv, mtx, json, net, pajek, gexf");
}

TEST(FormatNames, ErrorTextLeavesOutWhatIsUnknown) {
  EXPECT_EQ((ReadError{"g.gml", 3, 7, "bad"}).toString(), "g.gml:3:7: bad");
  EXPECT_EQ((ReadError{"g.dot", 3, 0, "bad"}).toString(), "g.dot:3: bad");
  EXPECT_EQ((ReadError{"g.mtx", 0, 0, "bad"}).toString(), "g.mtx: bad");
}

TEST(FormatNames, FilesAreOpenedByExtensionUnlessAFormatIsGiven) {
  GraphDocument document;
  ReadError error;
  EXPECT_FALSE(readGraphFile(fixturePath("valid/missing.gml"), std::nullopt, document, error));
  EXPECT_EQ(error.toString(),
            fixturePath("valid/missing.gml") + ": cannot open the file: No such file or directory");

  EXPECT_FALSE(readGraphFile("-", std::nullopt, document, error));
  EXPECT_EQ(error.toString(), "-: standard input needs a format, one of: " + inputFormatNames());

  EXPECT_FALSE(readGraphFile(fixturePath("valid"), InputFormat::GraphML, document, error));
  EXPECT_EQ(error.toString(), fixturePath("valid") + ": is a folder, not a graph file");

  EXPECT_FALSE(readGraphFile(fixturePath("ReadTestSupport.h"), std::nullopt, document, error));
  EXPECT_NE(error.message.find("unknown input format"), std::string::npos);

  // The edge list read as GML fails at its '%' comment: the given format wins.
  EXPECT_FALSE(readGraphFile(fixturePath("valid/weighted.edges"), InputFormat::GML, document, error));
  EXPECT_EQ(error.line, 2u);
}

} // namespace
