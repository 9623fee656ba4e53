#pragma once
// The "LinLog Multilevel" layout algorithm as the host sees it.
#include <LinLogDriver/LinLogDriver.h>
#include <cstdint>
#include <velto/PluginFactory.h>

/// Host-facing multilevel LinLog layout (group "Force Directed", category
/// "Layout"): the LinLog energy, minimised level by level on every core.
///
/// Parameter             | Type            | Default
/// "3D layout"           | bool            | false
/// "edge weight"         | DoubleProperty  | none (weights are degrees)
/// "attraction exponent" | float           | 1.0
/// "repulsion exponent"  | float           | 0.0
/// "gravitation factor"  | float           | 0.05
/// "skip nodes"          | BooleanProperty | none
/// "initial layout"      | LayoutProperty  | none (start from "Random layout")
/// "threads"             | unsigned int    | 0 (every hardware thread)
/// "opening angle"       | float           | 1.0
/// "quality"             | unsigned int    | 2
///
/// An absent parameter takes its declared default. The refinement's random
/// choices follow the run's seed. Cost: about
/// O((n log n + m) x the iterations of the finest level), divided by the threads.
class LinLogMultilevelAlgorithm : public linlog::LinLogDriver {
public:
  /// Declares the parameters; reads nothing from the context itself.
  explicit LinLogMultilevelAlgorithm(const vlt::PluginContext *context);
  std::string name() const override;
  std::string date() const override;
  std::string info() const override;
  /// Lays out `graph` into `result`; false when an input is invalid (the
  /// reason is in the progress object) or the user cancels; a stop keeps
  /// a position for every node.
  bool run() override;

private:
  std::uint64_t refinementSeed(bool is3D, bool randomStart) const;
};

/// Makes LinLogMultilevelAlgorithm objects for the host; holds no data.
using LinLogMultilevelAlgorithmFactory = vlt::PluginFactory<LinLogMultilevelAlgorithm>;

/// The library's single factory; it registers itself when the library loads.
extern LinLogMultilevelAlgorithmFactory LinLogMultilevelAlgorithmFactoryInitializer;
