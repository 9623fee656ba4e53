#pragma once
// The colour of every node in the HTML view.
#include <cstdint>
#include <string>
#include <vector>

#include "GraphDocument.h"
#include "NodeColouring.h"

/// Node colours as a small palette and one palette index per node. Texts and
/// numbers with few distinct values take the pictures' own colours and legend
/// (NodeColouring), so the page and the pictures always agree; a numeric
/// attribute with more distinct values than that palette has colours is drawn
/// on a colour ramp (viridis, perceptually even and readable in grey) from its
/// lowest to its highest value. O(n) expected time.
struct PageColours {
  enum class Kind { Single, Categories, Ramp };
  static constexpr unsigned rampSteps = 255; ///< palette indices 0..254 on the ramp

  Kind kind = Kind::Single;
  std::string attribute;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> codes; ///< by host id, into `palette`
  std::vector<NodeColouring::LegendEntry> legend;
  double rampMin = 0, rampMax = 0;
  std::vector<Rgb> rampStops; ///< the ramp's colours from low to high, for its legend

  /// `colorBy` names a node attribute of `document`, or is empty.
  static PageColours of(const GraphDocument &document, const std::string &colorBy);
  static std::string hex(const Rgb &colour);
};
