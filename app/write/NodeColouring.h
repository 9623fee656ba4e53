#pragma once
// Which colour each node gets, and the legend that explains it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GraphDocument.h"
#include "Rgb.h"

/// Node colours from a node attribute, decided once for every format (the
/// pictures, the HTML view, DOT and GEXF) by one rule:
/// - a numeric attribute with more distinct values than the categorical
///   palette has colours goes on a colour ramp (viridis, perceptually even
///   and readable in grey) from its lowest to its highest value, unless its
///   values are all whole numbers and its largest groups fill at least half
///   the nodes that have one (community or class ids);
/// - anything else is categories: the distinct values, in legend order
///   (numbers in numeric order, then texts in lexical byte order), take
///   CategoryPalette's colours one by one; with more values than colours,
///   the largest groups get them and the rest share a grey "other".
/// `--color-by ATTR:category` or `ATTR:ramp` overrides the rule. Nodes
/// without a value are light grey; without an attribute every node is blue.
/// O(n + k log k) expected time for k distinct values.
class NodeColouring {
public:
  enum class Kind { Single, Categories, Ramp };
  struct LegendEntry {
    std::string text;
    Rgb colour;
  };
  /// Colour indices 0 .. RAMP_STEPS - 1 lie on a ramp, RAMP_STEPS is "no value".
  static constexpr unsigned RAMP_STEPS = 255;

  /// The attribute that `colorBy` ("ATTR", "ATTR:category" or "ATTR:ramp")
  /// names in `document`: an attribute whose own name ends that way wins.
  static std::string attributeOf(const GraphDocument &document, const std::string &colorBy);
  /// False with a one-line `error` when `colorBy` names no node attribute or
  /// asks for a ramp of one that holds text.
  static bool check(const GraphDocument &document, const std::string &colorBy, std::string &error);
  /// The colouring `colorBy` asks for (see check); one colour when it is empty.
  static NodeColouring of(const GraphDocument &document, const std::string &colorBy);

  /// One colour for all nodes.
  explicit NodeColouring(std::size_t nodeCount);
  /// Colours by the values of `column` (indexed by host id), as the rule
  /// decides or as `kind` asks.
  NodeColouring(std::size_t nodeCount, const AttributeColumn &column,
                std::optional<Kind> kind = std::nullopt);

  Kind kind() const { return kind_; }
  const Rgb &colourOf(std::size_t node) const { return colours_[colourIndex_[node]]; }
  /// Every colour a node can have; colourIndex indexes it.
  const std::vector<Rgb> &colours() const { return colours_; }
  std::uint8_t colourIndex(std::size_t node) const { return colourIndex_[node]; }
  /// Value -> colour lines (for a ramp only "(no value)", when a node has none);
  /// empty without an attribute.
  const std::vector<LegendEntry> &legend() const { return legend_; }
  /// A ramp's lowest and highest value.
  double rampLow() const { return rampLow_; }
  double rampHigh() const { return rampHigh_; }
  /// The ramp's colours from low to high, evenly spaced.
  static const std::vector<Rgb> &rampStops();
  static std::size_t paletteSize();
  /// Legend order: values that read as numbers by their number, before texts,
  /// which are in lexical byte order.
  static bool legendOrder(const std::string &a, const std::string &b);

private:
  void categorise(const AttributeColumn &column, std::size_t nodeCount);
  void ramp(const AttributeColumn &column, std::size_t nodeCount);
  static bool wantsRamp(const AttributeColumn &column, std::size_t nodeCount);

  Kind kind_ = Kind::Single;
  std::vector<Rgb> colours_;
  std::vector<std::uint8_t> colourIndex_;
  std::vector<LegendEntry> legend_;
  double rampLow_ = 0, rampHigh_ = 0;
};
