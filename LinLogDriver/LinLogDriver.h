#pragma once
// The host-facing side that every LinLog layout plugin shares.
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutAlgorithm.h>

namespace linlog {

/// Base of the LinLog layout algorithms: their common identity, reading a
/// run's parameters, the checks of its inputs, the random start, and the
/// declaration of the energy they minimise with the ranges where its
/// parameters are meaningful. The algorithm keeps its own name, date, info,
/// parameters and run, and decides which checks it makes and in what order.
class LinLogDriver : public vlt::LayoutAlgorithm {
public:
  explicit LinLogDriver(const vlt::PluginContext *context) : vlt::LayoutAlgorithm(context) {}
  std::string group() const override;
  std::string author() const override;
  std::string release() const override;
  std::string veltoRelease() const override;

protected:
  /// The run's value of `name`, or `fallback` when the data set has none.
  template <class T> T parameter(const std::string &name, T fallback) const {
    if (dataSet) dataSet->get(name, fallback);
    return fallback;
  }
  /// The run's value of `name`, or its declared default when the data set
  /// has none.
  template <class T> T declaredParameter(const std::string &name) const {
    T value{};
    vlt::DataSet defaults;
    buildDefaultDataSet(defaults);
    defaults.get(name, value);
    return parameter(name, value);
  }
  /// Declares the LinLog energy as the one minimised, its inputs set by the
  /// parameters of the same names, and the ranges of its exponents and
  /// gravitation factor. After the parameters are declared.
  void declareLinLogEnergy();

  /// "graph is Null" or "layout result is null" when the run lacks one; null
  /// when it has both.
  const char *missingInput() const;
  /// False, with the reason, when the weights, the skip marks or (if
  /// `resultToo`) the result belong to another graph: each is indexed by the
  /// ids of `graph`, and one of another graph would be read out of its bounds.
  bool inputsBelongToGraph(const vlt::DoubleProperty *edgeWeight,
                           const vlt::BooleanProperty *skipNodes, bool resultToo) const;
  /// False, with the reason, unless all three are finite.
  bool energyParametersAreFinite(float attraction, float repulsion, float gravitation) const;
  /// Fills `result` by the host's "Random layout", in 3D when `is3D` (a flat
  /// start would keep a 3D run flat: with every z equal no force has a z
  /// component); false, with the host's reason, when it fails.
  bool placeAtRandom(bool is3D) const;

  /// Tells the host why the run fails, in the progress object; returns false.
  bool refuse(const std::string &reason) const;
  /// Where a reason goes when the host gave no progress object: standard
  /// error, unless an algorithm says otherwise.
  virtual void refuseUnheard(const std::string &reason) const;
};

} // namespace linlog
