#pragma once
// What a front end does to a finished layout before writing it: its
// components packed ("Component Packing") and its node discs moved apart
// ("Overlap Removal"), both found in the host registry by name.
#include <cstddef>
#include <functional>
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/Plugin.h>
#include <velto/PluginProgress.h>

/// What an overlap removal changed.
struct OverlapFigures {
  std::size_t pairsBefore = 0;
  std::size_t pairsAfter = 0;
  /// Mean distance a node moved, in median edge lengths of the layout before
  /// (in layout units for a graph without edges of positive length).
  double meanDisplacement = 0;
  double seconds = 0;
};

/// Nodes as boxes for the adjustments, in layout units: half sides and the
/// offset of each box's centre from its node (properties of the graph).
struct NodeBoxes {
  const vlt::DoubleProperty &halfWidth, &halfHeight;
  const vlt::LayoutProperty &offset;
};

/// Runs the adjusting algorithms on `layout` in place, each from the layout
/// as it stands. Overlap removal comes before the last packing: it grows
/// crowded components, which the packing then sets apart again (the other
/// way round, the grown components would run into one another).
class LayoutAdjustment {
public:
  static constexpr const char *PACKING = "Component Packing";
  static constexpr const char *OVERLAP_REMOVAL = "Overlap Removal";

  LayoutAdjustment(vlt::Graph &graph, vlt::LayoutProperty &layout, vlt::PluginProgress &progress);
  /// Packs the components in the shape `aspect` (width / height), each node
  /// a disc of `radii` (null: the algorithm's default). False with a one-line
  /// `problem` when the algorithm is missing or fails.
  bool pack(const vlt::DoubleProperty *radii, float aspect, std::string &problem);
  /// The same with every node one of `boxes` rather than a disc.
  bool pack(const NodeBoxes &boxes, float aspect, std::string &problem);
  /// Moves nodes so that no two discs of `radii` (null: the algorithm's
  /// default) overlap; nodes of `skip` (may be null) stay. False with a
  /// one-line `problem` when the algorithm is missing or fails.
  bool removeOverlaps(const vlt::DoubleProperty *radii, const vlt::BooleanProperty *skip,
                      OverlapFigures &figures, std::string &problem);
  /// The same with every node one of `boxes` rather than a disc.
  bool removeOverlaps(const NodeBoxes &boxes, const vlt::BooleanProperty *skip,
                      OverlapFigures &figures, std::string &problem);

private:
  /// Sets the nodes' shapes in an adjusting algorithm's parameters.
  using ShapeSetter = std::function<void(vlt::DataSet &)>;
  static ShapeSetter discShapes(const vlt::DoubleProperty *radii);
  static ShapeSetter boxShapes(const NodeBoxes &boxes);

  static const vlt::Plugin *withDefaults(const char *name, vlt::DataSet &parameters,
                                         std::string &problem);
  bool runAdjusting(const vlt::Plugin &algorithm, vlt::DataSet &parameters, std::string &problem);
  /// Runs packing or overlap removal with the nodes' shapes set by `shape`.
  bool packWith(const ShapeSetter &shape, float aspect, std::string &problem);
  bool removeOverlapsOf(const ShapeSetter &shape, const vlt::BooleanProperty *skip,
                        OverlapFigures &figures, std::string &problem);

  vlt::Graph &graph_;
  vlt::LayoutProperty &layout_;
  vlt::PluginProgress &progress_;
};
