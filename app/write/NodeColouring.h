#pragma once
// Which colour each node gets, and the legend that explains it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GraphDocument.h"

/// A colour with components in [0, 1].
struct Rgb {
  double red, green, blue;
};

/// A component in [0, 1] as a byte 0 .. 255 (rounded; values outside are clamped).
int colourByte(double component);
/// `colour` as "#rrggbb", as SVG, HTML and DOT write colours.
std::string hexText(const Rgb &colour);

/// Categorical colours: the distinct values of a node attribute, in legend
/// order (numbers in numeric order, then texts in lexical byte order), take
/// the palette's colours one by one (Tableau's 20
/// colours without their two greys: the ten strong ones first, then their
/// light partners). Values beyond the palette share a grey "other"; nodes
/// without a value are light grey. Without an attribute every node is blue.
/// O(n + k log k) expected time for k distinct values.
class NodeColouring {
public:
  struct LegendEntry {
    std::string text;
    Rgb colour;
  };

  /// One colour for all nodes.
  explicit NodeColouring(std::size_t nodeCount);
  /// Colours by the values of `column` (indexed by host id).
  NodeColouring(std::size_t nodeCount, const AttributeColumn &column);

  const Rgb &colourOf(std::size_t node) const { return colours_[colourIndex_[node]]; }
  /// Value -> colour lines, empty without an attribute.
  const std::vector<LegendEntry> &legend() const { return legend_; }
  static std::size_t paletteSize();
  /// Legend order: values that read as numbers by their number, before texts,
  /// which are in lexical byte order.
  static bool legendOrder(const std::string &a, const std::string &b);

private:
  std::vector<Rgb> colours_;
  std::vector<std::uint8_t> colourIndex_;
  std::vector<LegendEntry> legend_;
};
