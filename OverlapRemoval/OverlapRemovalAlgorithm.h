#pragma once
// The "Overlap Removal" algorithm as the host sees it.
#include <velto/LayoutAlgorithm.h>
#include <velto/PluginFactory.h>

/// Host-facing overlap removal (group "Adjustment", category "Layout"):
/// moves the nodes of an existing 2D layout as little as it can so that no
/// two node discs (or boxes) overlap, keeping neighbourhoods and the
/// drawing's shape.
///
/// Parameter         | Type            | Default
/// "initial layout"  | LayoutProperty  | must be set: the layout to adjust
/// "node radius"     | DoubleProperty  | none (every node a quarter of the median edge length)
/// "box half-width"  | DoubleProperty  | none (nodes are discs); with "box half-height"
/// "box half-height" | DoubleProperty  | none; the nodes are then boxes, not discs
/// "box offset"      | LayoutProperty  | none (each box centred on its node)
/// "margin"          | float           | 0 (the gap kept between two discs or boxes)
/// "skip nodes"      | BooleanProperty | none
/// "threads"         | unsigned int    | 0 (every hardware thread)
///
/// After a run the parameter set also holds "overlapping pairs before" and
/// "overlapping pairs after" (unsigned int), for the host to report.
///
/// Cost: about O(n log n) per proximity-stress step, tens of steps for
/// crowded drawings; the result does not depend on the thread count.
class OverlapRemovalAlgorithm : public vlt::LayoutAlgorithm {
public:
  /// Declares the parameters; reads nothing from the context itself.
  explicit OverlapRemovalAlgorithm(const vlt::PluginContext *context);
  std::string name() const override;
  std::string group() const override;
  std::string author() const override;
  std::string date() const override;
  std::string info() const override;
  std::string release() const override;
  std::string veltoRelease() const override;
  /// Writes the adjusted layout into `result`; false when an input is
  /// invalid (the reason is in the progress object) or the user cancels; a
  /// stop keeps the positions reached.
  bool run() override;
};

/// Makes OverlapRemovalAlgorithm objects for the host; holds no data.
using OverlapRemovalAlgorithmFactory = vlt::PluginFactory<OverlapRemovalAlgorithm>;

/// The library's single factory; it registers itself when the library loads.
extern OverlapRemovalAlgorithmFactory OverlapRemovalAlgorithmFactoryInitializer;
