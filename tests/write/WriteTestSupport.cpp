#include "WriteTestSupport.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <random>
#include <sstream>
#include <unistd.h>

namespace writetest {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velto-write-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
  folder_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> ScratchFolder::entries() const {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<GraphDocument> awkwardDocument() {
  auto document = std::make_unique<GraphDocument>();
  const char *ids[] = {"plain", "with,comma \"quoted\"", "line\nbreak\tand tab", "node"};
  for (const char *id : ids) document->nodeFor(id);
  document->graph.addEdge(vlt::node(0), vlt::node(1));
  document->graph.addEdge(vlt::node(1), vlt::node(2));
  document->graph.addEdge(vlt::node(3), vlt::node(0));
  document->graphAttributes = {{"description", "Made up.\nSecond line & <more>"}};
  auto &label = document->nodeColumn("label", AttributeColumn::Kind::Text);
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
  const vlt::Coord positions[] = {{0.1f, -0.0f, 1.0f / 3.0f},
                                  {FLT_MAX, -FLT_MIN, FLT_TRUE_MIN},
                                  {16777217.0f, 1e-30f, -123456.789f},
                                  {std::nextafter(1.0f, 2.0f), 3e38f, -7.0f}};
  for (std::uint32_t i = 0; i < document.graph.nodeCount(); ++i)
    layout->setNodeValue(vlt::node(i), positions[i % 4]);
  return layout;
}

std::unique_ptr<GraphDocument> footballDocument() {
  pugi::xml_document xml;
  if (!xml.load_file(VELTO_EXAMPLES_DIR "/football.graphml")) return nullptr;
  auto document = std::make_unique<GraphDocument>();
  std::map<std::string, std::string> keyNames;
  for (pugi::xml_node key : xml.child("graphml").children("key"))
    keyNames[key.attribute("id").value()] = key.attribute("attr.name").value();
  pugi::xml_node graph = xml.child("graphml").child("graph");
  for (pugi::xml_node data : graph.children("data"))
    document->graphAttributes.emplace_back(keyNames[data.attribute("key").value()],
                                           data.text().get());
  for (pugi::xml_node node : graph.children("node")) {
    const vlt::node n = document->nodeFor(node.attribute("id").value());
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
  for (vlt::node n : document.graph.nodes())
    layout->setNodeValue(n, vlt::Coord(coordinate(random), coordinate(random), 0));
  return layout;
}

std::string readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string writeAndRead(const std::filesystem::path &path, OutputFormat format,
                         const GraphDocument &document, const vlt::LayoutProperty &layout,
                         bool is3D, const DrawOptions &options) {
  std::string error;
  EXPECT_TRUE(writeGraphFile(path.string(), format, document, layout, is3D, options, error))
      << error;
  return readFile(path);
}

namespace {
/// Splits RFC 4180 text into records of fields.
std::vector<std::vector<std::string>> csvRecords(const std::string &text, char separator) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      records.back().back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == separator) {
      records.back().emplace_back();
    } else if (!quoted && c == '\n') {
      records.emplace_back(1);
    } else {
      records.back().back() += c;
    }
  }
  if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
  return records;
}
} // namespace

float parseFloat(const std::string &text) {
  float value = NAN;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << "not a float: " << text;
  return value;
}

ReadBack readCsv(const std::string &text, char separator) {
  ReadBack result;
  const auto records = csvRecords(text, separator);
  EXPECT_FALSE(records.empty());
  for (std::size_t r = 1; r < records.size(); ++r) {
    EXPECT_EQ(records[r].size(), 4u) << "record " << r;
    if (records[r].size() != 4) continue;
    result.ids.push_back(records[r][0]);
    result.positions.emplace_back(parseFloat(records[r][1]), parseFloat(records[r][2]),
                                  parseFloat(records[r][3]));
  }
  return result;
}

} // namespace writetest
