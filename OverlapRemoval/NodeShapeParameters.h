#pragma once
// The parameters that give the nodes' shapes, discs or boxes, as "Overlap
// Removal" and "Component Packing" both take them.
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/WithParameter.h>

#include "DiscLayout.h"

namespace overlap {

/// "node radius" (discs), or "box half-width", "box half-height" and "box
/// offset" (boxes beside their nodes): declared, read from a parameter set,
/// checked and turned into a DiscLayout in one place, so that both plugins
/// take the same values with the same messages. Holds the host's properties
/// without owning them.
class NodeShapeParameters {
public:
  /// Declares the four parameters on `plugin`, in the order above.
  static void declare(vlt::WithParameter &plugin);
  /// Takes the shapes set in `dataSet` (may be null: every node the default disc).
  explicit NodeShapeParameters(const vlt::DataSet *dataSet);
  /// What is wrong with the shapes as given for `graph`, "" when nothing:
  /// a property of another graph, one box side without the other, an offset
  /// without boxes, radii and boxes both.
  std::string problem(const vlt::Graph &graph) const;
  /// Reads `layout` and the shapes into `discs` (DiscLayout::read and
  /// readBoxes); false with their one-line `error`.
  bool read(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
            const vlt::BooleanProperty *skip, DiscLayout &discs, std::string &error) const;

private:
  vlt::DoubleProperty *radii_ = nullptr, *halfWidths_ = nullptr, *halfHeights_ = nullptr;
  vlt::LayoutProperty *offsets_ = nullptr;
};

} // namespace overlap
