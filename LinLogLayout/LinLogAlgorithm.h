#pragma once
// The "LinLog" layout algorithm as the host sees it: nine declared parameters
// and a run that drives one LinLogLayout engine.
#include <LinLogDriver/LinLogDriver.h>
#include <memory>
#include <velto/PluginFactory.h>

class LinLogLayout;

/// Host-facing LinLog layout (group "Force Directed", category "Layout").
///
/// Parameter             | Type            | Default | When absent from the data set
/// "3D layout"           | bool            | false   | false
/// "octtree"             | bool            | true    | false (exact minimiser)
/// "edge weight"         | DoubleProperty  | none    | none
/// "max iterations"      | unsigned int    | 100     | 100 (0 also means 100)
/// "repulsion exponent"  | float           | 0.0     | 0.0
/// "attraction exponent" | float           | 1.0     | 1.0
/// "gravitation factor"  | float           | 0.05    | 0.9
/// "skip nodes"          | BooleanProperty | none    | none
/// "initial layout"      | LayoutProperty  | none    | start from "Random layout"
///
/// Cost per iteration: O(n^2 + m) exact, about O(n log n + m) with the octree.
/// Owns the engine of its latest run; never frees anything the host handed it.
class LinLogAlgorithm : public linlog::LinLogDriver {
public:
  /// Declares the nine parameters; reads nothing from the context itself.
  explicit LinLogAlgorithm(const vlt::PluginContext *context);
  ~LinLogAlgorithm() override;
  std::string name() const override;
  std::string date() const override;
  std::string info() const override;
  /// Why octree runs may keep nodes on one point.
  std::string coincidenceCause(const vlt::DataSet &parameters) const override;
  /// The octree's own lines for nodes that run out of it.
  std::string unboundedEnergyOutput(const vlt::DataSet &parameters) const override;
  /// Lays out `graph` into `result`; false when the start positions or the
  /// engine's setup fail, or when the user cancels.
  bool run() override;

protected:
  /// Not used: `run` keeps the initial layout in a local of the same name.
  vlt::LayoutProperty *layout = nullptr;

private:
  /// The plugin tells its reasons only through the progress object.
  void refuseUnheard(const std::string &reason) const override;

  std::unique_ptr<LinLogLayout> linlog;
};

/// Makes LinLogAlgorithm objects for the host; holds no data.
using LinLogAlgorithmFactory = vlt::PluginFactory<LinLogAlgorithm>;

/// The library's single factory; it registers itself when the library loads.
extern LinLogAlgorithmFactory LinLogAlgorithmFactoryInitializer;
