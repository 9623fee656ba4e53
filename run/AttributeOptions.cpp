/*
 * Matches the table of fillable property parameters against what an algorithm declares, by name
 * and kind together.
 */
#include "AttributeOptions.h"

#include "LayoutRun.h"

// A parameter with a listed name but another kind gives null. The result points into the constant
// table, so it stays valid.
const AttributeOption *attributeOptionFor(const vlt::ParameterDescription &parameter) {
  for (const AttributeOption &option : ATTRIBUTE_OPTIONS)
    if (option.parameter == parameter.name && option.kind == vlt::parameterKind(parameter.type))
      return &option;
  return nullptr;
}

bool checkAttributeOptions(const vlt::Plugin &algorithm,
                           const std::array<std::string_view, ATTRIBUTE_OPTIONS.size()> &filledBy,
                           std::string &error) {
  for (std::size_t i = 0; i < ATTRIBUTE_OPTIONS.size(); ++i) {
    const AttributeOption &option = ATTRIBUTE_OPTIONS[i];
    // The index ties `filledBy` to the table's order. The first mismatch ends the check, and
    // `error` is untouched on success.
    if (!filledBy[i].empty() && !declaredParameter(algorithm, option.parameter, option.kind)) {
      error = algorithm.name() + " has no " + vlt::parameterKindName(option.kind) +
              " parameter \"" + std::string(option.parameter) + "\" for " +
              std::string(filledBy[i]);
      return false;
    }
  }
  return true;
}
