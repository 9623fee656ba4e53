/*
 * Finds the column of position vectors, turns its text into coordinates and writes new ones back
 * as text; update() goes through find(), so a column of another type stays untouched.
 */
#include "GraphToolPositions.h"

#include <charconv>

#include "ExactNumberText.h"

namespace {
constexpr char POS[] = "pos";
} // namespace

const AttributeColumn *GraphToolPositions::find(const GraphDocument &document) {
  const AttributeColumn *column = document.findNodeColumn(POS);
  return column && column->valueType() == AttributeColumn::ValueType::RealVector ? column : nullptr;
}

std::optional<std::array<double, 3>> GraphToolPositions::parse(std::string_view text) {
  std::array<double, 3> axes{0, 0, 0};
  std::size_t count = 0;
  // The bound includes text.size() so that a trailing comma yields an empty part, which is
  // refused; for "1, 2" start goes 0, 2, 5 and the loop ends with count 2.
  for (std::size_t start = 0; start <= text.size(); ++count) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string_view part = text.substr(start, comma - start);
    part.remove_prefix(std::min(part.find_first_not_of(' '), part.size()));
    part.remove_suffix(part.size() - std::min(part.find_last_not_of(' ') + 1, part.size()));
    // Tested before axes[count] is used: a fourth part would write past the array.
    if (count == axes.size() || part.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), axes[count]);
    // The number must fill its part, so "1.5x" is refused.
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    start = comma + 1;
  }
  if (count < 2) return std::nullopt;
  return axes;
}

void GraphToolPositions::update(GraphDocument &document, const vlt::LayoutProperty &layout,
                                bool is3D) {
  if (!find(document)) return;
  AttributeColumn &column = document.nodeColumn(POS, AttributeColumn::Kind::Text);
  for (vlt::node n : document.graph.nodes()) {
    const vlt::Coord &p = layout.getNodeValue(n);
    column.setText(n.id, floatText(p.x()) + ", " + floatText(p.y()) +
                             (is3D ? ", " + floatText(p.z()) : ""));
  }
}
