// The GML, GEXF and GraphML that velto-layout writes, read back by NetworkX
// and igraph (Debian's python3-networkx and python3-igraph): the file's ids,
// labels with quotes, '&', non-ASCII letters and line breaks, repeated edges
// and positions come back as written. Skipped where a module is missing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "ProgramRun.h"
#include "WriteTestSupport.h"

namespace {
using namespace writetest;
using Json = nlohmann::json;

/// Ids that need escaping in every format, a label attribute with gaps, and
/// one pair of nodes joined twice.
std::unique_ptr<GraphDocument> escapedDocument() {
  auto document = std::make_unique<GraphDocument>();
  for (const char *id : {"a", "b c", "na\xC3\xAFve \"q\" & <co>", "7"}) document->nodeFor(id);
  auto &label = document->nodeColumn("label", AttributeColumn::Kind::Text);
  label.setText(0, "\xC3\x89mile\nsecond line");
  label.setText(1, "plain");
  label.setText(3, "seven");
  document->nodeColumn("note", AttributeColumn::Kind::Text)
      .setText(2, "x \"y\" & z\n\xE2\x80\x94\x01");
  document->nodeColumn("size", AttributeColumn::Kind::Number).setNumber(1, 1.5);
  const std::pair<int, int> ends[] = {{0, 1}, {1, 0}, {1, 2}, {3, 3}};
  for (const auto &[s, t] : ends) document->graph.addEdge(vlt::node(s), vlt::node(t));
  auto &weight = document->edgeColumn("weight", AttributeColumn::Kind::Number);
  for (std::uint32_t e = 0; e < 4; ++e) weight.setNumber(e, 0.5 + e);
  document->edgeColumn("kind", AttributeColumn::Kind::Text).setText(2, "tie\n\"strong\"");
  return document;
}

/// What `reader` (see read_back.py) saw in `file`; skips the test without the module.
Json readBack(const std::string &reader, const std::filesystem::path &file, bool &skipped) {
  skipped = false;
  const std::string python = VELTO_PYTHON3;
  if (python.empty() || python.find("NOTFOUND") != std::string::npos) {
    skipped = true;
    return {};
  }
  const ProgramResult run =
      runProgram({python, VELTO_TEST_DATA_DIR "/read_back.py", reader, file.string()});
  if (run.status == 77) {
    skipped = true;
    return {};
  }
  EXPECT_EQ(run.status, 0) << reader << ": " << run.err;
  const Json parsed = Json::parse(run.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << reader << ": " << run.out;
  return parsed;
}

std::vector<std::string> nodeKeys(const Json &graph) {
  std::vector<std::string> keys;
  for (const Json &node : graph["nodes"]) keys.push_back(node[0].get<std::string>());
  return keys;
}

std::multiset<std::pair<std::string, std::string>> edgeSet(const Json &graph, bool directed) {
  std::multiset<std::pair<std::string, std::string>> edges;
  for (const Json &edge : graph["edges"]) {
    std::string u = edge[0], v = edge[1];
    if (!directed && v < u) std::swap(u, v);
    edges.emplace(u, v);
  }
  return edges;
}

std::multiset<std::pair<std::string, std::string>> edgeSet(const GraphDocument &document) {
  std::multiset<std::pair<std::string, std::string>> edges;
  for (std::uint32_t e = 0; e < document.graph.edgeCount(); ++e) {
    auto [s, t] = document.graph.edgeEnds(vlt::edge(e));
    std::string u = document.nodeIds[s.id], v = document.nodeIds[t.id];
    if (!document.directed && v < u) std::swap(u, v);
    edges.emplace(u, v);
  }
  return edges;
}

/// Text as igraph 0.10 gives back GML strings: it decodes &quot; and &amp;
/// but leaves "&#N;", which NetworkX needs for everything beyond ASCII.
std::string withCharacterReferences(const std::string &text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c >= ' ' && c <= '~') {
      out += text[pos++];
      continue;
    }
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    std::uint32_t code = length == 1 ? c : c & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (text[pos + i] & 0x3F);
    out += "&#" + std::to_string(code) + ";";
    pos += length;
  }
  return out;
}

/// Text as XML can hold it: the control character U+0001 becomes U+FFFD.
std::string inXml(std::string text) {
  for (std::size_t at; (at = text.find('\x01')) != std::string::npos;)
    text.replace(at, 1, "\xEF\xBF\xBD");
  return text;
}

/// Each reader, what its node keys are (the file's ids, or the labels),
/// whether it decodes every character reference, and whether it reads XML.
struct ExternalCase {
  const char *reader;
  const char *file;
  OutputFormat format;
  bool keysAreLabels;
  bool decodesAll;
  bool xml;
};
const ExternalCase EXTERNAL_CASES[] = {
    {"networkx-gml", "g.gml", OutputFormat::GML, false, true, false},
    {"networkx-gml-label", "g.gml", OutputFormat::GML, true, true, false},
    {"igraph-gml", "g.gml", OutputFormat::GML, false, false, false},
    {"networkx-gexf", "g.gexf", OutputFormat::GEXF, false, true, true},
    {"networkx-graphml", "g.graphml", OutputFormat::GraphML, false, true, true},
};

TEST(ExternalReaders, ReadBackIdsLabelsRepeatedEdgesAndText) {
  ScratchFolder folder;
  const auto document = escapedDocument();
  const auto layout = awkwardLayout(*document);
  const AttributeColumn &labels = *document->findNodeColumn("label");
  std::vector<std::string> skipped;
  for (const ExternalCase &c : EXTERNAL_CASES) {
    SCOPED_TRACE(c.reader);
    writeAndRead(folder.path(c.file), c.format, *document, *layout, true);
    bool skip = false;
    const Json graph = readBack(c.reader, folder.path(c.file), skip);
    if (skip) {
      skipped.push_back(c.reader);
      continue;
    }
    ASSERT_TRUE(graph.is_object());
    const auto asRead = [&c](const std::string &text) {
      return c.xml ? inXml(text) : c.decodesAll ? text : withCharacterReferences(text);
    };
    std::vector<std::string> expected;
    for (std::size_t n = 0; n < document->nodeIds.size(); ++n)
      expected.push_back(
          asRead(c.keysAreLabels && labels.has(n) ? labels.text(n) : document->nodeIds[n]));
    EXPECT_EQ(nodeKeys(graph), expected);
    EXPECT_FALSE(graph["directed"].get<bool>());
    if (c.format != OutputFormat::GraphML) {
      EXPECT_TRUE(graph["multigraph"].get<bool>());
    }
    if (c.keysAreLabels) continue;
    EXPECT_EQ(graph["edges"].size(), document->graph.edgeCount());
    if (c.decodesAll) {
      EXPECT_EQ(edgeSet(graph, false), edgeSet(*document));
    }
    // Labels and text attributes keep their quotes, '&', letters and lines.
    EXPECT_EQ(graph["nodes"][0][1]["label"], asRead(labels.text(0)));
    EXPECT_EQ(graph["nodes"][2][1]["note"], asRead(document->findNodeColumn("note")->text(2)));
  }
  if (!skipped.empty()) {
    std::string names;
    for (const std::string &s : skipped) names += " " + s;
    GTEST_SKIP() << "Python module missing for:" << names << " (python3-networkx, python3-igraph)";
  }
}

TEST(ExternalReaders, NetworkxFindsTheGexfPositionsAndColours) {
  ScratchFolder folder;
  const auto document = escapedDocument();
  const auto layout = randomLayout(*document, 7);
  DrawOptions options;
  options.colorBy = "label";
  writeAndRead(folder.path("c.gexf"), OutputFormat::GEXF, *document, *layout, false, options);
  bool skip = false;
  const Json graph = readBack("networkx-gexf", folder.path("c.gexf"), skip);
  if (skip) GTEST_SKIP() << "NetworkX missing (python3-networkx)";
  ASSERT_EQ(graph["nodes"].size(), document->graph.nodeCount());
  std::set<std::string> colours;
  for (std::uint32_t n = 0; n < document->graph.nodeCount(); ++n) {
    const Json &viz = graph["nodes"][n][1]["viz"];
    const vlt::Coord &p = layout->getNodeValue(vlt::node(n));
    EXPECT_EQ(static_cast<float>(viz["position"]["x"].get<double>()), p.x()) << n;
    EXPECT_EQ(static_cast<float>(viz["position"]["y"].get<double>()), p.y()) << n;
    colours.insert(viz["color"].dump());
  }
  // Three labels and one node without: four colours, as in the pictures.
  EXPECT_EQ(colours.size(), 4u);
  // Nodes are sized to the drawing (positions span about 1000 units), not
  // left at Gephi's default of 10 units.
  const double size = graph["nodes"][0][1]["viz"]["size"].get<double>();
  EXPECT_GT(size, 10.0);
  EXPECT_LT(size, 100.0);
}

} // namespace
