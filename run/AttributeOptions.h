#pragma once
// The property parameters that a front end fills from its own input (edge
// weights, nodes that keep their place, start positions), and how the tool
// names each of them.
#include <array>
#include <string>
#include <string_view>
#include <velto/ParameterValue.h>
#include <velto/Plugin.h>

/// A property parameter and the command-line option that fills it.
struct AttributeOption {
  std::string_view parameter;
  vlt::ParameterKind kind;
  std::string_view option;
};

inline constexpr std::array<AttributeOption, 3> ATTRIBUTE_OPTIONS{{
    {"edge weight", vlt::ParameterKind::DoubleProperty, "--weight ATTR"},
    {"skip nodes", vlt::ParameterKind::BooleanProperty, "--skip ATTR"},
    {"initial layout", vlt::ParameterKind::LayoutProperty, "--init"},
}};

/// The option that fills a declared parameter, or null when none does.
const AttributeOption *attributeOptionFor(const vlt::ParameterDescription &parameter);

/// False with a one-line `error` when a front end fills a property parameter
/// that `algorithm` does not declare. `filledBy[i]` is how the front end
/// fills ATTRIBUTE_OPTIONS[i] ("--weight ATTR", the Python package's
/// "weight="), empty when it does not.
bool checkAttributeOptions(const vlt::Plugin &algorithm,
                           const std::array<std::string_view, ATTRIBUTE_OPTIONS.size()> &filledBy,
                           std::string &error);
