#pragma once
#include <string>
#include <velto/Algorithm.h>
#include <velto/DataSet.h>
#include <velto/LayoutProperty.h>
#include <velto/MinimisedEnergy.h>

namespace vlt {

/// An algorithm that computes node positions into `result`.
class LayoutAlgorithm : public TemplateAlgorithm<LayoutProperty> {
public:
  explicit LayoutAlgorithm(const PluginContext *context) : TemplateAlgorithm(context) {}
  std::string category() const override { return LAYOUT_ALGORITHM_CATEGORY; }

  /// The energy the algorithm minimises, if it declared one.
  const MinimisedEnergy &minimisedEnergy() const { return energy_; }
  /// Why a run with `parameters` may put distinct nodes on one point, when
  /// the algorithm knows such a cause of its own; "" otherwise.
  virtual std::string coincidenceCause(const DataSet &parameters) const;
  /// What the algorithm itself prints on standard error, run with
  /// `parameters`, when the energy it minimises has no minimum or overflows
  /// (edge weights below 0 or huge), so that a host can say why those lines
  /// appear; "" when it prints nothing.
  virtual std::string unboundedEnergyOutput(const DataSet &parameters) const;

protected:
  void declareMinimisedEnergy(MinimisedEnergy energy) { energy_ = std::move(energy); }

private:
  MinimisedEnergy energy_;
};

} // namespace vlt
