#pragma once
// The colour of every node in the HTML view.
#include <cstdint>
#include <string>
#include <vector>

#include "GraphDocument.h"
#include "NodeColouring.h"

/// Node colours as a small palette and one palette index per node, taken
/// from the pictures' own NodeColouring, so that the page and the pictures
/// always agree: categories with their legend, or a ramp with its ends.
/// O(n) expected time.
struct PageColours {
  using Kind = NodeColouring::Kind;
  static constexpr unsigned rampSteps = NodeColouring::RAMP_STEPS; ///< indices 0..254 on the ramp

  Kind kind = Kind::Single;
  std::string attribute;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> codes; ///< by host id, into `palette`
  std::vector<NodeColouring::LegendEntry> legend;
  double rampMin = 0, rampMax = 0;
  std::vector<Rgb> rampStops; ///< the ramp's colours from low to high, for its legend

  /// `colorBy` is what --color-by gave (NodeColouring::check), or empty.
  static PageColours of(const GraphDocument &document, const std::string &colorBy);
  static std::string hex(const Rgb &colour);
};
