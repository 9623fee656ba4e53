#pragma once
// Nodes as discs or boxes in the plane: the common input of overlap removal
// and component packing, read from the host's properties and checked once.
#include <cstdint>
#include <string>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

namespace overlap {

/// One disc per node, indexed by node id: centre, radius and whether it is
/// fixed; or, once boxes are read, one axis-parallel box per node instead,
/// its centre at a fixed offset from the node (a node's disc with its label
/// beside it). Positions are doubles that hold float values, so that what is
/// checked here is exactly what the host stores.
class DiscLayout {
public:
  std::vector<double> x, y, radius;
  std::vector<std::uint8_t> fixed;
  /// Per node its box's half sides and its centre's offset from the node;
  /// empty while the nodes are discs.
  std::vector<double> halfWidth, halfHeight, offsetX, offsetY;
  /// The median edge length read() measured to size discs of one radius
  /// (medianEdgeLength), so that a caller needs not measure it again;
  /// negative when the radii were given.
  double measuredMedian = -1;

  unsigned size() const { return static_cast<unsigned>(x.size()); }
  bool boxes() const { return !halfWidth.empty(); }
  bool anyFixed() const;
  /// The median length of the graph's edges of positive length, 0 without
  /// any. O(m) on all threads of the calling arena, the same on any number.
  static double medianEdgeLength(const vlt::Graph &graph, const vlt::LayoutProperty &layout);

  /// Reads the discs of `graph`: centres from `layout`, radii from `radii`
  /// (null: every node the same radius, a quarter of the median edge
  /// length), fixed nodes from `skip` (may be null). False with a one-line
  /// `error` when a radius is negative or not a number, or a position is not
  /// finite.
  bool read(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
            const vlt::DoubleProperty *radii, const vlt::BooleanProperty *skip, std::string &error);
  /// Makes every node the box of `halfWidths` and `halfHeights`, centred
  /// at `offsets` from the node (null: on the node). False with a one-line
  /// `error` when a half side is negative or not a number, or an offset is
  /// not finite.
  bool readBoxes(const vlt::Graph &graph, const vlt::DoubleProperty &halfWidths,
                 const vlt::DoubleProperty &halfHeights, const vlt::LayoutProperty *offsets,
                 std::string &error);
  /// Half the side of the square around node i that holds its disc or box.
  double reach(unsigned i) const;
  /// Whether the shapes of i and j come closer than `margin`.
  bool overlap(unsigned i, unsigned j, double margin) const;
  /// How far apart the nodes i and j, `length` apart along the unit vector
  /// (ux, uy) from j to i, must be along that line for their shapes to be
  /// `margin` apart: for discs the sum of the radii plus the margin; for
  /// boxes that overlap the distance at which they part along x or along y,
  /// whichever comes first (Gansner and Hu's overlap factor for rectangles,
  /// times the length), and always more than `length`; 0 for boxes that do
  /// not overlap. So the shapes overlap exactly when `length` is below it.
  double partingDistance(unsigned i, unsigned j, double ux, double uy, double length,
                         double margin) const;
  /// Writes the centres back into `layout` (z is left as it is).
  void write(const vlt::Graph &graph, vlt::LayoutProperty &layout) const;
  /// Rounds every centre to the float the host will store.
  void roundToStored();
  /// The unit vector from disc j to disc i and their distance; discs on the
  /// same point get a direction from their ids, so that they part the same
  /// way on every run.
  void direction(unsigned i, unsigned j, double &ux, double &uy, double &length) const;

private:
  static double uniformRadius(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                              double median);
};

} // namespace overlap
