#include "DotWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "DotNames.h"
#include "ExactNumberText.h"
#include "GraphPainter.h"
#include "NodeColouring.h"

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

/// Whether every '<' of `text` is closed by a later '>', as between < and > they must be.
bool anglesBalanced(const std::string &text) {
  long depth = 0;
  for (const char c : text) {
    depth += c == '<' ? 1 : c == '>' ? -1 : 0;
    if (depth < 0) return false;
  }
  return depth == 0;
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

/// A coordinate times `scale` as a float, the precision of the layout;
/// beyond the float range as a double.
std::string scaledText(float value, double scale) {
  const double scaled = value * scale;
  const auto rounded = static_cast<float>(scaled);
  return std::isfinite(rounded) ? floatText(rounded) : doubleText(scaled);
}

std::string shortText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

std::string hexColour(const Rgb &colour, double opacity) {
  char alpha[4];
  std::snprintf(alpha, sizeof alpha, "%02x", colourByte(opacity));
  return hexText(colour) + alpha;
}
} // namespace

std::string DotWriter::identifier(const std::string &text) {
  return isName(text) || isNumeral(text) ? text : quotedString(text);
}

// A backslash before a quote, a line break or the end has no quoted form
// that cgraph reads back as it was (it keeps "\\" as two backslashes and
// drops a backslash before a line break); between < and > it is kept as it
// is, so such a name goes there when it holds no unbalanced angle bracket
// (a name with both, such as "a<b\\", has no form at all and reads back
// with its backslash doubled).
std::string DotWriter::nodeName(const std::string &id) {
  const std::string name = dotNameOfId(id);
  for (std::size_t i = name.find('\\'); i != std::string::npos; i = name.find('\\', i + 1)) {
    const bool unquotable = i + 1 == name.size() || name[i + 1] == '"' || name[i + 1] == '\n';
    if (unquotable && anglesBalanced(name)) return "<" + name + ">";
  }
  return identifier(name);
}

double DotWriter::defaultScale(const LaidOutGraph &graph) {
  const vlt::Graph &g = graph.document.graph;
  std::vector<double> lengths;
  lengths.reserve(g.edgeCount());
  for (std::uint32_t id = 0; id < g.edgeCount(); ++id) {
    const auto &[source, target] = g.edgeEnds(vlt::edge(id));
    const vlt::Coord &a = graph.position(source), &b = graph.position(target);
    const double length = std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y());
    if (length > 0 && std::isfinite(length)) lengths.push_back(length);
  }
  if (lengths.empty()) return 1;
  const auto middle = lengths.begin() + lengths.size() / 2;
  std::nth_element(lengths.begin(), middle, lengths.end());
  return MEDIAN_EDGE_POINTS / *middle;
}

void DotWriter::write(std::ostream &out, const LaidOutGraph &graph) const {
  const double scale = scale_ ? *scale_ : defaultScale(graph);
  out << (graph.document.directed ? "digraph {\n" : "graph {\n");
  bool ownOrder = false;
  for (const auto &[name, value] : graph.document.graphAttributes) {
    if (name == "bb" || name == "lp") continue;
    out << "  " << identifier(name) << '=' << identifier(value) << ";\n";
    ownOrder = ownOrder || name == "outputorder";
  }
  // Nodes over edges, as in the pictures.
  if (!ownOrder) out << "  outputorder=edgesfirst;\n";
  writeDrawingDefaults(out, graph, scale);
  writeNodes(out, graph, scale);
  writeEdges(out, graph);
  out << "}\n";
}

// Sizes in the proportion to the drawing that the pictures give them: a
// picture's drawing area at unit 1 is REFERENCE_SIDE less its margins, the
// DOT drawing is the layout's larger extent in points.
void DotWriter::writeDrawingDefaults(std::ostream &out, const LaidOutGraph &graph, double scale) {
  const vlt::Graph &g = graph.document.graph;
  const double radius = GraphPainter::nodeRadiusFor(g.nodeCount(), 1);
  const double pointsPerPixel = GraphPainter::layoutUnitsPerPixel(graph, scale);
  const double diameter = std::clamp(2 * radius * pointsPerPixel, 1.5, 36.0);
  const double penWidth =
      std::clamp(GraphPainter::edgeWidthFor(g.edgeCount(), 1) * pointsPerPixel, 0.25, 3.0);
  out << "  node [shape=point, width=" << shortText(diameter / 72) << ", color=\""
      << hexColour(NodeColouring(1).colourOf(0), 1) << "\"];\n";
  out << "  edge [color=\""
      << hexColour(GraphPainter::EDGE_INK, GraphPainter::edgeOpacityFor(g.edgeCount()))
      << "\", penwidth=" << shortText(penWidth);
  // Graphviz arrows are 10 points long at arrowsize 1.
  if (graph.document.directed)
    out << ", arrowsize=" << shortText(std::clamp(1.6 * diameter / 20, 0.2, 2.0));
  out << "];\n";
}

void DotWriter::writeNodes(std::ostream &out, const LaidOutGraph &graph, double scale) const {
  const GraphDocument &document = graph.document;
  std::optional<NodeColouring> colouring;
  if (!colorBy_.empty()) colouring.emplace(NodeColouring::of(document, colorBy_));
  const auto replaced = [&](const std::string &name) {
    return name == "pos" || (colouring && (name == "color" || name == "fillcolor"));
  };
  for (vlt::node n : document.graph.nodes()) {
    out << "  " << nodeName(document.nodeIds[n.id]) << " [";
    const char *separator = "";
    for (const auto &column : document.nodeColumns())
      if (column->has(n.id) && !replaced(column->name()))
        writeAttribute(out, separator, column->name(), valueText(*column, n.id));
    if (colouring) {
      const std::string colour = hexText(colouring->colourOf(n.id));
      writeAttribute(out, separator, "color", colour);
      writeAttribute(out, separator, "fillcolor", colour);
    }
    const vlt::Coord &p = graph.position(n);
    std::string pos = scaledText(p.x(), scale) + ',' + scaledText(p.y(), scale);
    if (graph.is3D) pos += ',' + scaledText(p.z(), scale);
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
    out << "  " << nodeName(document.nodeIds[source.id]) << arrow
        << nodeName(document.nodeIds[target.id]);
    const char *const open = " [";
    const char *separator = open;
    for (const auto &column : document.edgeColumns())
      if (column->has(id) && !isStaleEdgeGeometry(column->name()))
        writeAttribute(out, separator, column->name(), valueText(*column, id));
    out << (separator == open ? ";\n" : "];\n");
  }
}
