#include "MeaningfulRanges.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <velto/LayoutAlgorithm.h>
#include <velto/ParameterValue.h>

namespace {

/// The value of a numeric parameter in the set, by its declared type.
std::optional<double> numericValue(const vlt::Plugin &algorithm, const vlt::DataSet &parameters,
                                   std::string_view name) {
  for (const vlt::ParameterDescription &declared : algorithm.getParameters()) {
    if (declared.name != name) continue;
    float f;
    double d;
    int i;
    unsigned u;
    switch (vlt::parameterKind(declared.type)) {
    case vlt::ParameterKind::Float:
      return parameters.get(declared.name, f) ? std::optional(f) : std::nullopt;
    case vlt::ParameterKind::Double:
      return parameters.get(declared.name, d) ? std::optional(d) : std::nullopt;
    case vlt::ParameterKind::Integer:
      return parameters.get(declared.name, i) ? std::optional(i) : std::nullopt;
    case vlt::ParameterKind::UnsignedInteger:
      return parameters.get(declared.name, u) ? std::optional(u) : std::nullopt;
    default: return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

} // namespace

std::vector<std::string> rangeWarnings(const vlt::Plugin &algorithm,
                                       const vlt::DataSet &parameters) {
  std::vector<std::string> warnings;
  for (const vlt::ParameterRange &range : algorithm.getParameterRanges()) {
    const std::optional<double> value = numericValue(algorithm, parameters, range.parameter);
    if (!value) continue;
    const std::string place = quoted(range.parameter) + "=" + numberText(*value);
    const std::string known = ", where " + algorithm.name() + " layouts are meaningful (" +
                              range.beyond + ")";
    if (*value < range.low || *value > range.high) {
      warnings.push_back(place + " lies outside [" + numberText(range.low) + ", " +
                         numberText(range.high) + "]" + known);
      continue;
    }
    if (range.above.empty()) continue;
    const std::optional<double> other = numericValue(algorithm, parameters, range.above);
    if (other && *value <= *other)
      warnings.push_back(place + " is not above " + quoted(range.above) + "=" + numberText(*other) +
                         known);
  }
  return warnings;
}

std::string collapseCause(const vlt::Plugin &algorithm, const vlt::DataSet &parameters) {
  const auto *layout = dynamic_cast<const vlt::LayoutAlgorithm *>(&algorithm);
  return layout ? layout->coincidenceCause(parameters) : "";
}
