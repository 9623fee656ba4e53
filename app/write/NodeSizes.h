#pragma once
// How large each node is drawn, and the room it takes in the layout.
#include <optional>
#include <string>
#include <vector>

#include "LaidOutGraph.h"

/// One disc radius per node, from a numeric node attribute (`--size-by`) or,
/// without one, from the degree. A node's area grows with its value, from 0
/// (or the lowest value, when that is negative) to the highest, over a range
/// of 1 to 4.5 in radius as in the HTML view; a node without a finite value
/// takes the size of a quarter of the range. The radii are then scaled
/// so that all discs together cover the area of as many discs of the
/// pictures' base radius for the node count (GraphPainter::nodeRadiusFor):
/// sizing never makes a picture darker, only its hubs larger. No radius is
/// below 0.6, the smallest disc that still shows.
///
/// Radii are in picture units of a picture at unit 1 (a 1200-point square,
/// GraphPainter::REFERENCE_SIDE): a picture at another unit multiplies them
/// by its unit. layoutRadii converts them into layout units for a given
/// layout, as overlap removal needs them. O(n).
class NodeSizes {
public:
  /// `sizeBy` names a numeric node attribute of `document`, or is empty for
  /// the degree (see check).
  NodeSizes(const GraphDocument &document, const std::string &sizeBy);
  /// False with a one-line `error` when `sizeBy` is not empty and names no
  /// numeric node attribute.
  static bool check(const GraphDocument &document, const std::string &sizeBy, std::string &error);

  /// Radius of the node with host id `node`, in picture units at unit 1.
  double radius(std::size_t node) const { return radii_[node]; }
  /// The largest radius, 0 without nodes.
  double largest() const { return largest_; }
  /// The radius relative to the base radius for the node count: what the
  /// HTML view multiplies its own base size by.
  double relative(std::size_t node) const { return radii_[node] / base_; }
  /// What sized the nodes: the attribute's name or "degree".
  const std::string &source() const { return source_; }

  /// Layout units per picture unit for `graph`, at which layoutRadii converts:
  /// GraphPainter::layoutUnitsPerPixel, the scale at which a picture at unit 1
  /// draws the layout.
  static double layoutUnitsPerPictureUnit(const LaidOutGraph &graph);
  /// Every radius in layout units of `graph` (radius × layoutUnitsPerPictureUnit),
  /// by host id: the discs the pictures draw, measured in the layout.
  std::vector<double> layoutRadii(const LaidOutGraph &graph) const;

private:
  std::vector<double> radii_;
  double base_ = 1;
  double largest_ = 0;
  std::string source_;
};
