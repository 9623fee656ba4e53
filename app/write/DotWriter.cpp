#include "DotWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ExactNumberText.h"

namespace {
bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c); }

bool isKeyword(const std::string &text) {
  static const char *const keywords[] = {"node", "edge", "graph", "digraph", "subgraph", "strict"};
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(std::begin(keywords), std::end(keywords),
                     [&](const char *k) { return lower == k; });
}

bool isName(const std::string &text) {
  if (text.empty() || !isNameStart(static_cast<unsigned char>(text[0]))) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return isNameChar(static_cast<unsigned char>(c)); }) &&
         !isKeyword(text);
}

/// DOT numerals: [-]?(.[0-9]+ | [0-9]+(.[0-9]*)?), no exponent.
bool isNumeral(const std::string &text) {
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  std::size_t digits = 0, dots = 0;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i])))
      ++digits;
    else if (text[i] == '.' && ++dots == 1)
      continue;
    else
      return false;
  }
  return digits > 0;
}

/// Graphviz reads \" as a quote and keeps every other backslash as it is, so
/// only a backslash before a quote, a line break or the end is doubled; such
/// values read back with that one backslash more, which no escaping can avoid.
std::string quotedString(const std::string &text) {
  std::string result = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"')
      result += "\\\"";
    else if (c == '\\' && (i + 1 == text.size() || text[i + 1] == '"' || text[i + 1] == '\n'))
      result += "\\\\";
    else
      result += c;
  }
  return result + '"';
}

std::string valueText(const AttributeColumn &column, std::size_t index) {
  if (column.kind() == AttributeColumn::Kind::Text) return column.text(index);
  return doubleText(*column.number(index));
}

void writeAttribute(std::ostream &out, const char *&separator, const std::string &name,
                    const std::string &value) {
  out << separator << DotWriter::identifier(name) << '=' << DotWriter::identifier(value);
  separator = ", ";
}

bool isStaleEdgeGeometry(const std::string &name) {
  return name == "pos" || name == "lp" || name == "head_lp" || name == "tail_lp";
}
} // namespace

std::string DotWriter::identifier(const std::string &text) {
  return isName(text) || isNumeral(text) ? text : quotedString(text);
}

void DotWriter::write(std::ostream &out, const LaidOutGraph &graph) const {
  out << (graph.document.directed ? "digraph {\n" : "graph {\n");
  for (const auto &[name, value] : graph.document.graphAttributes)
    if (name != "bb" && name != "lp")
      out << "  " << identifier(name) << '=' << identifier(value) << ";\n";
  writeNodes(out, graph);
  writeEdges(out, graph);
  out << "}\n";
}

void DotWriter::writeNodes(std::ostream &out, const LaidOutGraph &graph) {
  const GraphDocument &document = graph.document;
  for (vlt::node n : document.graph.nodes()) {
    out << "  " << identifier(document.nodeIds[n.id]) << " [";
    const char *separator = "";
    for (const auto &column : document.nodeColumns())
      if (column->has(n.id) && column->name() != "pos")
        writeAttribute(out, separator, column->name(), valueText(*column, n.id));
    const vlt::Coord &p = graph.position(n);
    std::string pos = floatText(p.x()) + ',' + floatText(p.y());
    if (graph.is3D) pos += ',' + floatText(p.z());
    writeAttribute(out, separator, "pos", pos);
    out << "];\n";
  }
}

void DotWriter::writeEdges(std::ostream &out, const LaidOutGraph &graph) {
  const GraphDocument &document = graph.document;
  const vlt::Graph &g = document.graph;
  const char *arrow = document.directed ? " -> " : " -- ";
  for (std::uint32_t id = 0; id < g.edgeCount(); ++id) {
    const auto &[source, target] = g.edgeEnds(vlt::edge(id));
    out << "  " << identifier(document.nodeIds[source.id]) << arrow
        << identifier(document.nodeIds[target.id]);
    const char *const open = " [";
    const char *separator = open;
    for (const auto &column : document.edgeColumns())
      if (column->has(id) && !isStaleEdgeGeometry(column->name()))
        writeAttribute(out, separator, column->name(), valueText(*column, id));
    out << (separator == open ? ";\n" : "];\n");
  }
}
