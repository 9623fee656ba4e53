#pragma once
// The "Component Packing" algorithm as the host sees it.
#include <velto/LayoutAlgorithm.h>
#include <velto/PluginFactory.h>

/// Host-facing component packing (group "Adjustment", category "Layout"):
/// moves each connected component of an existing layout as a whole, without
/// changing its inner layout, so that the components lie close together
/// without overlapping, largest first, in the shape asked for; single nodes
/// go on a grid beside them. Nodes are discs, or boxes beside them (a disc
/// and its label), packed by their own shapes; the shape parameters are
/// those of "Overlap Removal", checked alike. z is kept.
///
/// Parameter         | Type            | Default
/// "initial layout"  | LayoutProperty  | must be set: the layout to pack
/// "node radius"     | DoubleProperty  | none (every node a quarter of the median edge length)
/// "box half-width"  | DoubleProperty  | none (nodes are discs); with "box half-height"
/// "box half-height" | DoubleProperty  | none; the nodes are then boxes, not discs
/// "box offset"      | LayoutProperty  | none (each box centred on its node)
/// "spacing"         | float           | 1.0 (the gap between components, in median edge lengths)
/// "aspect ratio"    | float           | 1.0 (width / height of the packed drawing)
///
/// Cost: O(n + m) plus the packing, about O(k r^2 c) for k components on
/// rings up to r cells, c cells each.
class ComponentPackingAlgorithm : public vlt::LayoutAlgorithm {
public:
  /// Declares the parameters; reads nothing from the context itself.
  explicit ComponentPackingAlgorithm(const vlt::PluginContext *context);
  std::string name() const override;
  std::string group() const override;
  std::string author() const override;
  std::string date() const override;
  std::string info() const override;
  std::string release() const override;
  std::string veltoRelease() const override;
  /// Writes the packed layout into `result`; false when an input is invalid
  /// (the reason is in the progress object) or the user cancels.
  bool run() override;
};

/// Makes ComponentPackingAlgorithm objects for the host; holds no data.
using ComponentPackingAlgorithmFactory = vlt::PluginFactory<ComponentPackingAlgorithm>;

/// The library's single factory; it registers itself when the library loads.
extern ComponentPackingAlgorithmFactory ComponentPackingAlgorithmFactoryInitializer;
