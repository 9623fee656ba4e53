#include "GmlWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "ExactNumberText.h"
#include "Utf8.h"

namespace {
/// Attributes read from a node's "graphics" list go back into it.
constexpr std::string_view GRAPHICS_PREFIX = "graphics.";

/// A GML key: a letter, then letters, digits or '_' ('_' as most readers accept).
std::string keyFor(const std::string &name) {
  std::string key;
  for (char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    key += alnum ? c : '_';
  }
  if (key.empty() || !((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')))
    key.insert(0, "a");
  return key;
}

/// A GML string in printable ASCII, which NetworkX requires: '"' and '&' as
/// "&quot;" and "&amp;" (which igraph decodes too), '\\' as "&#92;" (readers
/// that follow graph-tool take a backslash for an escape), every other
/// character outside printable ASCII (line breaks, letters beyond ASCII) as
/// "&#N;" of its code point. The document's text is UTF-8.
std::string quoted(const std::string &text) {
  std::string result = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (c == '"' || c == '&' || c == '\\') {
      result += c == '"' ? "&quot;" : c == '&' ? "&amp;" : "&#92;";
      ++pos;
    } else if (c >= ' ' && c <= '~') {
      result += c;
      ++pos;
    } else {
      result += "&#" + std::to_string(decodeUtf8(text, pos)) + ';';
    }
  }
  return result + '"';
}

/// GML reals carry a decimal point; without one they would read back as integers.
std::string withDecimalPoint(std::string text) {
  if (text.find('.') != std::string::npos) return text;
  const auto exponent = text.find('e');
  text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
  return text;
}

std::string realText(float value) { return withDecimalPoint(floatText(value)); }

/// Whole numbers that fit GML's 32-bit integers are written as integers, others as reals.
std::string numberText(double value) {
  // Spelt as networkx writes them; readers that know no such values see a key.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const bool whole = value == std::trunc(value) && std::fabs(value) <= INT32_MAX;
  if (whole && !(value == 0 && std::signbit(value)))
    return std::to_string(static_cast<std::int32_t>(value));
  return withDecimalPoint(doubleText(value));
}

std::string valueText(const AttributeColumn &column, std::size_t index) {
  if (column.kind() == AttributeColumn::Kind::Text) return quoted(column.text(index));
  return numberText(*column.number(index));
}

/// True when every identifier is a decimal 32-bit integer written plainly ("7", "-3").
bool idsAreIntegers(const std::vector<std::string> &ids) {
  return std::all_of(ids.begin(), ids.end(), [](const std::string &id) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    return ec == std::errc() && end == id.data() + id.size() && std::to_string(value) == id;
  });
}

} // namespace

std::vector<GmlWriter::Key>
GmlWriter::keysFor(const std::vector<std::unique_ptr<AttributeColumn>> &columns,
                   std::initializer_list<const char *> reserved) {
  std::vector<Key> keys;
  for (const auto &column : columns) {
    std::string key = keyFor(column->name());
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) key += '_';
    keys.push_back({column.get(), key});
  }
  return keys;
}

namespace {
/// True when some pair of nodes has more than one edge (in either direction
/// when undirected), which GML readers accept only after "multigraph 1".
bool hasRepeatedEdges(const vlt::Graph &graph, bool directed) {
  std::vector<std::uint64_t> pairs;
  pairs.reserve(graph.edgeCount());
  for (std::uint32_t id = 0; id < graph.edgeCount(); ++id) {
    auto [source, target] = graph.edgeEnds(vlt::edge(id));
    std::uint64_t a = source.id, b = target.id;
    if (!directed && a > b) std::swap(a, b);
    pairs.push_back(a << 32 | b);
  }
  std::sort(pairs.begin(), pairs.end());
  return std::adjacent_find(pairs.begin(), pairs.end()) != pairs.end();
}
} // namespace

void GmlWriter::write(std::ostream &out, const LaidOutGraph &graph) const {
  out << "graph [\n  directed " << (graph.document.directed ? 1 : 0) << '\n';
  if (hasRepeatedEdges(graph.document.graph, graph.document.directed)) out << "  multigraph 1\n";
  for (const auto &[name, value] : graph.document.graphAttributes) {
    std::string key = keyFor(name);
    if (key == "node" || key == "edge" || key == "directed" || key == "multigraph") key += '_';
    out << "  " << key << ' ' << quoted(value) << '\n';
  }
  const bool fileIds = idsAreIntegers(graph.document.nodeIds);
  writeNodes(out, graph, fileIds);
  writeEdges(out, graph, fileIds);
  out << "]\n";
}

void GmlWriter::writeNodes(std::ostream &out, const LaidOutGraph &graph, bool fileIds) {
  const GraphDocument &document = graph.document;
  const AttributeColumn *labels = document.findNodeColumn("label");
  std::vector<Key> keys, graphicsKeys;
  for (Key &k : keysFor(document.nodeColumns(), {"id", "name", "graphics"})) {
    const bool inGraphics = k.column->name().starts_with(GRAPHICS_PREFIX);
    if (inGraphics) k.key = keyFor(k.column->name().substr(GRAPHICS_PREFIX.size()));
    if (k.key == "x" || k.key == "y" || k.key == "z" || k.column == labels) continue;
    (inGraphics ? graphicsKeys : keys).push_back(std::move(k));
  }
  for (vlt::node n : document.graph.nodes()) {
    const std::string &fileId = document.nodeIds[n.id];
    out << "  node [\n    id " << (fileIds ? fileId : std::to_string(n.id)) << '\n';
    out << "    name " << quoted(fileId) << '\n';
    out << "    label " << quoted(labels && labels->has(n.id) ? labels->text(n.id) : fileId)
        << '\n';
    writeValues(out, "    ", keys, n.id);
    const vlt::Coord &p = graph.position(n);
    out << "    graphics [\n      x " << realText(p.x()) << "\n      y " << realText(p.y())
        << "\n      z " << realText(p.z()) << '\n';
    writeValues(out, "      ", graphicsKeys, n.id);
    out << "    ]\n  ]\n";
  }
}

void GmlWriter::writeValues(std::ostream &out, const char *indent, const std::vector<Key> &keys,
                            std::size_t index) {
  for (const Key &k : keys)
    if (k.column->has(index)) out << indent << k.key << ' ' << valueText(*k.column, index) << '\n';
}

void GmlWriter::writeEdges(std::ostream &out, const LaidOutGraph &graph, bool fileIds) {
  const GraphDocument &document = graph.document;
  const std::vector<Key> keys = keysFor(document.edgeColumns(), {"source", "target"});
  auto idOf = [&](vlt::node n) { return fileIds ? document.nodeIds[n.id] : std::to_string(n.id); };
  const vlt::Graph &g = document.graph;
  for (std::uint32_t id = 0; id < g.edgeCount(); ++id) {
    const auto &[source, target] = g.edgeEnds(vlt::edge(id));
    out << "  edge [\n    source " << idOf(source) << "\n    target " << idOf(target) << '\n';
    writeValues(out, "    ", keys, id);
    out << "  ]\n";
  }
}
