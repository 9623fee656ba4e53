/*
 * Packs the laid-out graph into one JSON object for the HTML view. Bulk data such as positions,
 * edge ends, attribute codes and relative sizes is first written as bytes and then turned into
 * base64 text, while names, distinct values, colours and the report stay plain JSON. The per-node
 * arrays carry no ids, so an entry belongs to a node by its place alone. build calls the helpers
 * and gathers their results under the keys of the object.
 */
#include "PageData.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "NodeSizes.h"
#include "PageColours.h"

namespace {
using Json = nlohmann::ordered_json;

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit digits. A last
// group of one or two bytes is filled up with zero bits and '=': the single byte 0x4D gives
// "TQ==".
std::string base64(const std::vector<std::uint8_t> &bytes) {
  static constexpr char DIGITS[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t chunk = std::uint32_t(bytes[i]) << 16 |
                                (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                (left > 2 ? std::uint32_t(bytes[i + 2]) : 0);
    text += DIGITS[chunk >> 18 & 63];
    text += DIGITS[chunk >> 12 & 63];
    text += left > 1 ? DIGITS[chunk >> 6 & 63] : '=';
    text += left > 2 ? DIGITS[chunk & 63] : '=';
  }
  return text;
}

/// Appends `value` in `width` little-endian bytes, whatever the machine's order.
void append(std::vector<std::uint8_t> &bytes, std::uint32_t value, unsigned width) {
  for (unsigned b = 0; b < width; ++b) bytes.push_back(std::uint8_t(value >> (8 * b)));
}

// Keeps the float's exact bit pattern: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
void appendFloat(std::vector<std::uint8_t> &bytes, float value) {
  append(bytes, std::bit_cast<std::uint32_t>(value), 4);
}

/// The fewest bits (8, 16, 32) that hold every value up to `largest`.
unsigned bitsFor(std::size_t largest) {
  return largest <= std::numeric_limits<std::uint8_t>::max()    ? 8
         : largest <= std::numeric_limits<std::uint16_t>::max() ? 16
                                                                : 32;
}

Json positions(const LaidOutGraph &graph) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(graph.document.graph.nodeCount() * 8);
  for (vlt::node n : graph.document.graph.nodes()) {
    appendFloat(bytes, graph.position(n).x());
    appendFloat(bytes, graph.position(n).y());
  }
  return base64(bytes);
}

// The width follows the largest node index, not the count: 256 nodes still fit in 8 bits, 257 need
// 16. Each edge is written as u then v, in the order of edge ids, so an edge's place is its id.
Json edgeEnds(const vlt::Graph &g) {
  const unsigned bits = bitsFor(g.nodeCount() == 0 ? 0 : g.nodeCount() - 1);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(std::size_t(g.edgeCount()) * 2 * (bits / 8));
  for (std::uint32_t id = 0; id < g.edgeCount(); ++id) {
    const auto [u, v] = g.edgeEnds(vlt::edge(id));
    append(bytes, u.id, bits / 8);
    append(bytes, v.id, bits / 8);
  }
  return {{"bits", bits}, {"ends", base64(bytes)}};
}

// Numbers the distinct texts from 1 in order of first appearance; a node without a value keeps 0.
// Nodes with a, none, b, a give the values [a, b] and the codes 1, 0, 2, 1, so code c stands for
// values[c - 1].
Json column(const AttributeColumn &attribute, std::size_t nodeCount) {
  std::unordered_map<std::string, std::uint32_t> codeOf;
  Json values = Json::array();
  std::vector<std::uint32_t> codes(nodeCount, 0);
  for (std::size_t node = 0; node < nodeCount; ++node) {
    if (!attribute.has(node)) continue;
    auto [it, added] = codeOf.try_emplace(attribute.text(node), std::uint32_t(values.size() + 1));
    if (added) values.push_back(it->first);
    codes[node] = it->second;
  }
  // Codes run up to values.size() itself because 0 is taken, so 255 distinct values fit in 8 bits
  // and 256 need 16.
  const unsigned bits = bitsFor(values.size());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(nodeCount * (bits / 8));
  for (std::uint32_t code : codes) append(bytes, code, bits / 8);
  return {{"name", attribute.name()},
          {"kind", attribute.kind() == AttributeColumn::Kind::Number ? "number" : "text"},
          {"values", std::move(values)},
          {"bits", bits},
          {"codes", base64(bytes)}};
}

Json colours(const GraphDocument &document, const std::string &colorBy) {
  const PageColours page = PageColours::of(document, colorBy);
  Json palette = Json::array(), legend = Json::array(), stops = Json::array();
  for (const Rgb &colour : page.palette) palette.push_back(PageColours::hex(colour));
  for (const auto &entry : page.legend)
    legend.push_back({{"text", entry.text}, {"colour", PageColours::hex(entry.colour)}});
  for (const Rgb &colour : page.rampStops) stops.push_back(PageColours::hex(colour));
  const char *kind = page.kind == PageColours::Kind::Ramp         ? "ramp"
                     : page.kind == PageColours::Kind::Categories ? "categories"
                                                                  : "single";
  Json result = {{"attribute", page.attribute},
                 {"kind", kind},
                 {"palette", palette},
                 {"codes", base64(page.codes)},
                 {"legend", legend}};
  // The "ramp" key exists for a ramp only, so a reader has to look at "kind" first.
  if (page.kind == PageColours::Kind::Ramp)
    result["ramp"] = {{"min", page.rampMin}, {"max", page.rampMax}, {"colours", stops}};
  return result;
}

Json sizes(const GraphDocument &document, const std::string &sizeBy) {
  const NodeSizes sizes(document, sizeBy);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(document.graph.nodeCount() * 4);
  for (vlt::node n : document.graph.nodes()) appendFloat(bytes, float(sizes.relative(n.id)));
  return {{"by", sizes.source()}, {"relative", base64(bytes)}};
}

// Gives an index into the "columns" array of build, which follows the same nodeColumns() order, or
// -1 when no column has the name. With no name given, a column called "label" is looked for.
int labelColumn(const GraphDocument &document, const std::string &labels) {
  const std::string wanted = labels.empty() ? "label" : labels;
  const auto &columns = document.nodeColumns();
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i]->name() == wanted) return int(i);
  return -1;
}
} // namespace

nlohmann::ordered_json PageData::build(const LaidOutGraph &graph, const DrawOptions &options,
                                       const PageOptions &page) {
  const GraphDocument &document = graph.document;
  const std::size_t n = document.graph.nodeCount();
  Json columns = Json::array();
  for (const auto &attribute : document.nodeColumns()) columns.push_back(column(*attribute, n));
  // A report that is not valid JSON makes parse throw, and an "input" that is not a string makes
  // the get below throw; build catches neither.
  Json report = page.report.empty() ? Json(nullptr) : Json::parse(page.report);
  const std::string title = report.is_object() && report.contains("input")
                                ? report["input"].get<std::string>()
                                : std::string("graph");
  return {{"title", title},
          {"directed", document.directed},
          {"nodeCount", n},
          {"edgeCount", document.graph.edgeCount()},
          {"ids", document.nodeIds},
          {"positions", positions(graph)},
          {"edges", edgeEnds(document.graph)},
          {"columns", std::move(columns)},
          {"labelColumn", labelColumn(document, options.labels)},
          {"allLabels", options.allLabels},
          {"colours", colours(document, options.colorBy)},
          {"sizes", sizes(document, options.sizeBy)},
          {"report", std::move(report)}};
}
