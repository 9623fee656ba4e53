#include "MeaningfulRanges.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>
#include <velto/ParameterValue.h>

namespace {

/// [low, high], and optionally a parameter whose value this one must exceed.
struct MeaningfulRange {
  std::string_view algorithm;
  std::string_view parameter;
  double low;
  double high;
  std::string_view above;  ///< "" for none
  std::string_view beyond; ///< what happens outside
};

// The LinLog energy is attraction d^a/a minus repulsion d^r/r (ln d for an
// exponent 0) plus gravitation towards the barycentre. Only a > r has a
// minimum at finite distances; a from 0 (logarithmic) to 3
// (Fruchterman-Reingold's model) and r from -1 to 1 span the energy models
// in use. Gravitation only holds components together: at the default 0.05
// it is a small share of the repulsion, beyond 1 it outweighs the repulsion
// and nodes crowd onto the barycentre, below 0 it pushes them away for ever.
constexpr std::string_view ATTRACTION =
    "only attraction above repulsion has a minimum at finite distances, elsewhere nodes drift "
    "apart without end; 0 is logarithmic attraction, 3 Fruchterman-Reingold's model";
constexpr std::string_view REPULSION = "the usual energy models lie from -1 to 1";
constexpr std::string_view GRAVITATION =
    "beyond 1 gravitation outweighs repulsion and nodes crowd onto the barycentre; below 0 it "
    "pushes them apart without end";

constexpr std::array RANGES = {
    MeaningfulRange{"LinLog", "attraction exponent", 0, 3, "repulsion exponent", ATTRACTION},
    MeaningfulRange{"LinLog", "repulsion exponent", -1, 1, "", REPULSION},
    MeaningfulRange{"LinLog", "gravitation factor", 0, 1, "", GRAVITATION},
    MeaningfulRange{"LinLog Multilevel", "attraction exponent", 0, 3, "repulsion exponent",
                    ATTRACTION},
    MeaningfulRange{"LinLog Multilevel", "repulsion exponent", -1, 1, "", REPULSION},
    MeaningfulRange{"LinLog Multilevel", "gravitation factor", 0, 1, "", GRAVITATION},
};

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
  for (const MeaningfulRange &range : RANGES) {
    if (range.algorithm != algorithm.name()) continue;
    const std::optional<double> value = numericValue(algorithm, parameters, range.parameter);
    if (!value) continue;
    const std::string place = quoted(range.parameter) + "=" + numberText(*value);
    const std::string known = ", where " + algorithm.name() + " layouts are meaningful (" +
                              std::string(range.beyond) + ")";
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
  // LinLog's octree minimiser passes over a cell whose barycentre is exactly
  // the moving node's position, so nodes that meet feel no repulsion there
  // and stay together. Two nodes alone meet in the first iteration: the step
  // limit lets each reach their barycentre exactly.
  bool octree = false;
  if (algorithm.name() == "LinLog" && parameters.get("octtree", octree) && octree)
    return "LinLog's octree minimiser feels no repulsion between nodes on one point, so nodes "
           "that meet stay together; -p \"octtree=false\" counts that repulsion";
  return "";
}
