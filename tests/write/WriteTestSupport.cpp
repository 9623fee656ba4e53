/*
 * Builds the graphs and layouts that writer tests pass to writeGraphFile, and returns the text
 * written. A document comes first, either four hand-made nodes or a graph parsed from GraphML; a
 * layout is then made over that document's graph, and both go to writeAndRead.
 */
#include "WriteTestSupport.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <random>

namespace writetest {

std::unique_ptr<GraphDocument> awkwardDocument() {
  auto document = std::make_unique<GraphDocument>();
  const char *ids[] = {"plain", "with,comma \"quoted\"", "line\nbreak\tand tab", "node"};
  for (const char *id : ids) document->nodeFor(id);
  // Edges are numbered in the order of these calls, and the weight and kind columns below use
  // those numbers: 0 joins nodes 0 and 1, 1 joins 1 and 2, 2 joins 3 and 0.
  document->graph.addEdge(vlt::node(0), vlt::node(1));
  document->graph.addEdge(vlt::node(1), vlt::node(2));
  document->graph.addEdge(vlt::node(3), vlt::node(0));
  document->graphAttributes = {{"description", "Made up.\nSecond line & <more>"}};
  auto &label = document->nodeColumn("label", AttributeColumn::Kind::Text);
  // Node 2 gets no label, just as edge 1 gets no weight, so writers also meet unset cells.
  label.setText(0, "A \"first\" one");
  label.setText(1, "café & <b>");
  label.setText(3, "last");
  auto &value = document->nodeColumn("value", AttributeColumn::Kind::Number);
  for (std::size_t i = 0; i < 4; ++i) value.setNumber(i, i * 1.5);
  document->nodeColumn("x", AttributeColumn::Kind::Number).setNumber(0, 99);
  auto &weight = document->edgeColumn("weight", AttributeColumn::Kind::Number);
  weight.setNumber(0, 0.1);
  weight.setNumber(2, 3);
  document->edgeColumn("kind", AttributeColumn::Kind::Text).setText(1, "strong tie");
  return document;
}

std::unique_ptr<vlt::LayoutProperty> awkwardLayout(GraphDocument &document) {
  auto layout = std::make_unique<vlt::LayoutProperty>(&document.graph);
  // 16777217 is 2^24 + 1, which a float cannot hold, so 16777216 is stored; nextafter gives about
  // 1.00000012, which six significant digits would print as 1.
  const vlt::Coord positions[] = {{0.1f, -0.0f, 1.0f / 3.0f},
                                  {FLT_MAX, -FLT_MIN, FLT_TRUE_MIN},
                                  {16777217.0f, 1e-30f, -123456.789f},
                                  {std::nextafter(1.0f, 2.0f), 3e38f, -7.0f}};
  // The modulo reuses the four positions in larger graphs: node 5 takes positions[1].
  for (std::uint32_t i = 0; i < document.graph.nodeCount(); ++i)
    layout->setNodeValue(vlt::node(i), positions[i % 4]);
  return layout;
}

std::unique_ptr<GraphDocument> footballDocument() {
  pugi::xml_document xml;
  if (!xml.load_file(VELTO_EXAMPLES_DIR "/football.graphml")) return nullptr;
  auto document = std::make_unique<GraphDocument>();
  std::map<std::string, std::string> keyNames;
  // Data elements refer to a key by its id, so this map must be filled before any of them is read.
  for (pugi::xml_node key : xml.child("graphml").children("key"))
    keyNames[key.attribute("id").value()] = key.attribute("attr.name").value();
  pugi::xml_node graph = xml.child("graphml").child("graph");
  for (pugi::xml_node data : graph.children("data"))
    document->graphAttributes.emplace_back(keyNames[data.attribute("key").value()],
                                           data.text().get());
  for (pugi::xml_node node : graph.children("node")) {
    const vlt::node n = document->nodeFor(node.attribute("id").value());
    // Every value is stored as text, numeric ones included.
    for (pugi::xml_node data : node.children("data"))
      document->nodeColumn(keyNames[data.attribute("key").value()], AttributeColumn::Kind::Text)
          .setText(n.id, data.text().get());
  }
  for (pugi::xml_node edge : graph.children("edge"))
    document->graph.addEdge(document->nodeFor(edge.attribute("source").value()),
                            document->nodeFor(edge.attribute("target").value()));
  return document;
}

std::unique_ptr<vlt::LayoutProperty> randomLayout(GraphDocument &document, unsigned seed) {
  auto layout = std::make_unique<vlt::LayoutProperty>(&document.graph);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> coordinate(0, 1000);
  // The same seed repeats a layout only with the same standard library, which chooses how the
  // distribution turns random bits into floats.
  for (vlt::node n : document.graph.nodes())
    layout->setNodeValue(n, vlt::Coord(coordinate(random), coordinate(random), 0));
  return layout;
}

std::string writeAndRead(const std::filesystem::path &path, OutputFormat format,
                         const GraphDocument &document, const vlt::LayoutProperty &layout,
                         bool is3D, const DrawOptions &options) {
  std::string error;
  // EXPECT_TRUE does not stop the test, so the file is read even after a failed write.
  EXPECT_TRUE(writeGraphFile(path.string(), format, document, layout, is3D, options, error))
      << error;
  return fileText(path);
}

} // namespace writetest
