#pragma once
// The nodes' boxes that cross from Python, as the properties that "Overlap
// Removal" takes.
#include <memory>
#include <vector>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

#include "LayoutAdjustment.h"

/// "box half-width", "box half-height" and "box offset" of `graph` from
/// ArrayGraph::boxes (four values a node), or nothing when that is empty.
/// O(n).
class BoxProperties {
public:
  BoxProperties(vlt::Graph &graph, const std::vector<double> &boxes);
  bool given() const { return halfWidth_ != nullptr; }
  /// The boxes for LayoutAdjustment; null when none were given.
  const NodeBoxes *boxes() const { return boxes_.get(); }
  /// Sets the algorithm's three box parameters to them.
  void setIn(vlt::DataSet &parameters) const;
  /// Takes them out of `parameters` again, before the properties go.
  static void removeFrom(vlt::DataSet &parameters);

private:
  std::unique_ptr<vlt::DoubleProperty> halfWidth_, halfHeight_;
  std::unique_ptr<vlt::LayoutProperty> offset_;
  std::unique_ptr<NodeBoxes> boxes_;
};
