/*
 * Looks up the values of an algorithm's declared parameters in the data set of the run, as JSON
 * for the report or as a number for the energy. The declared type selects the C++ type used for
 * the lookup, and a value that is not found gives null or an empty optional, not an error.
 */
#include "RunParameters.h"

#include <velto/ParameterValue.h>

#include "ExactNumberText.h"

namespace {
template <typename T>
nlohmann::ordered_json stored(const vlt::DataSet &set, const std::string &name) {
  T value{};
  if (!set.get(name, value)) return nullptr;
  return value;
}
} // namespace

nlohmann::ordered_json RunParameters::valueOf(const vlt::ParameterDescription &parameter,
                                              const RunRecord &run) const {
  const std::string &name = parameter.name;
  switch (vlt::parameterKind(parameter.type)) {
  case vlt::ParameterKind::Boolean: return stored<bool>(parameters_, name);
  case vlt::ParameterKind::Integer: return stored<int>(parameters_, name);
  case vlt::ParameterKind::UnsignedInteger: return stored<unsigned>(parameters_, name);
  case vlt::ParameterKind::Double: return stored<double>(parameters_, name);
  case vlt::ParameterKind::String: return stored<std::string>(parameters_, name);
  case vlt::ParameterKind::Float: {
    float value = 0;
    if (!parameters_.get(name, value)) return nullptr;
    return floatAsShortDouble(value);
  }
  case vlt::ParameterKind::DoubleProperty:
  case vlt::ParameterKind::BooleanProperty:
  case vlt::ParameterKind::LayoutProperty: {
    // A property is reported by the source that the run recorded for it, not by its contents.
    const auto source = run.propertySources.find(name);
    if (source == run.propertySources.end()) return nullptr;
    return source->second;
  }
  case vlt::ParameterKind::Unknown: break;
  }
  return nullptr;
}

// Null entries are kept, so each declared parameter appears in the report even when it has no
// value.
nlohmann::ordered_json RunParameters::values(const RunRecord &run) const {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const vlt::ParameterDescription &parameter : algorithm_.getParameters())
    values[parameter.name] = valueOf(parameter, run);
  return values;
}

// None if the name is not declared, is declared with another type than float, or has no stored
// value; EnergyReport then uses its default.
std::optional<double> RunParameters::declaredFloat(const std::string &name) const {
  for (const vlt::ParameterDescription &parameter : algorithm_.getParameters()) {
    if (parameter.name != name || vlt::parameterKind(parameter.type) != vlt::ParameterKind::Float)
      continue;
    float value = 0;
    if (parameters_.get(name, value)) return double(value);
  }
  return std::nullopt;
}
