#pragma once
// Nodes as discs in the plane: the common input of overlap removal and
// component packing, read from the host's properties and checked once.
#include <cstdint>
#include <string>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

namespace overlap {

/// One disc per node, indexed by node id: centre, radius and whether it is
/// fixed. Positions are doubles that hold float values, so that what is
/// checked here is exactly what the host stores.
class DiscLayout {
public:
  std::vector<double> x, y, radius;
  std::vector<std::uint8_t> fixed;

  unsigned size() const { return static_cast<unsigned>(x.size()); }
  bool anyFixed() const;
  /// The median length of the graph's edges of positive length, 0 without any. O(m).
  static double medianEdgeLength(const vlt::Graph &graph, const vlt::LayoutProperty &layout);

  /// Reads the discs of `graph`: centres from `layout`, radii from `radii`
  /// (null: every node the same radius, a quarter of the median edge
  /// length), fixed nodes from `skip` (may be null). False with a one-line
  /// `error` when a radius is negative or not a number, or a position is not
  /// finite.
  bool read(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
            const vlt::DoubleProperty *radii, const vlt::BooleanProperty *skip, std::string &error);
  /// Writes the centres back into `layout` (z is left as it is).
  void write(const vlt::Graph &graph, vlt::LayoutProperty &layout) const;
  /// Rounds every centre to the float the host will store.
  void roundToStored();
  /// The unit vector from disc j to disc i and their distance; discs on the
  /// same point get a direction from their ids, so that they part the same
  /// way on every run.
  void direction(unsigned i, unsigned j, double &ux, double &uy, double &length) const;

private:
  static double uniformRadius(const vlt::Graph &graph, const vlt::LayoutProperty &layout);
};

} // namespace overlap
