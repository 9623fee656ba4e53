#pragma once
// The energy a layout algorithm minimises, as its plugin declares it.
#include <string>
#include <utility>
#include <vector>

namespace vlt {

/// The name of an energy model and, for each input of the model, the
/// declared parameter of the algorithm that sets it, so that a host can
/// score the algorithm's layouts by the energy they minimise without knowing
/// the algorithm. An empty model means none is declared.
struct MinimisedEnergy {
  std::string model;
  /// (input of the model, parameter of the algorithm).
  std::vector<std::pair<std::string, std::string>> inputs;

  /// The parameter that sets `input`; "" when none does.
  std::string parameterFor(const std::string &input) const {
    for (const auto &[modelInput, parameter] : inputs)
      if (modelInput == input) return parameter;
    return "";
  }
};

} // namespace vlt
