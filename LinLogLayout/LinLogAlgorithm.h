#pragma once
// The "LinLog" layout algorithm as the host sees it: nine declared parameters
// and a run that drives one LinLogLayout engine.
#include <memory>
#include <velto/FactoryInterface.h>
#include <velto/LayoutAlgorithm.h>

class LinLogLayout;
namespace vlt {
class BooleanProperty;
class DoubleProperty;
} // namespace vlt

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
class LinLogAlgorithm : public vlt::LayoutAlgorithm {
public:
  /// Declares the nine parameters; reads nothing from the context itself.
  explicit LinLogAlgorithm(const vlt::PluginContext *context);
  ~LinLogAlgorithm() override;
  std::string name() const override;
  std::string group() const override;
  std::string author() const override;
  std::string date() const override;
  std::string info() const override;
  std::string release() const override;
  std::string veltoRelease() const override;
  /// Lays out `graph` into `result`; false when the start positions or the
  /// engine's setup fail, or when the user cancels.
  bool run() override;

protected:
  /// Not used: `run` keeps the initial layout in a local of the same name.
  vlt::LayoutProperty *layout = nullptr;

private:
  bool inputsBelongToGraph(const vlt::DoubleProperty *edgeWeight,
                           const vlt::BooleanProperty *skipNodes,
                           const vlt::LayoutProperty *initialLayout) const;
  bool placeAtRandom(bool is3D);

  std::unique_ptr<LinLogLayout> linlog;
};

/// Makes LinLogAlgorithm objects for the host; holds no data.
class LinLogAlgorithmFactory final : public vlt::FactoryInterface {
public:
  /// Registers this factory with the host's PluginLister.
  LinLogAlgorithmFactory();
  /// A new LinLogAlgorithm made with `context`; the caller owns it.
  vlt::Plugin *createPluginObject(vlt::PluginContext *context) override;
};

/// The library's single factory; it registers itself when the library loads.
extern LinLogAlgorithmFactory LinLogAlgorithmFactoryInitializer;
