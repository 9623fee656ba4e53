/*
 * Compares the values of a parameter set with what the algorithm declares about itself, and words
 * each mismatch as a warning line. Values are looked up by the names that the declarations give,
 * so no algorithm or parameter is named here. The checks on weights and on coinciding nodes apply
 * to layout algorithms alone and yield nothing for other plugins. Nothing is changed or refused:
 * the caller gets text only.
 */
#include "MeaningfulRanges.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutAlgorithm.h>
#include <velto/ParameterValue.h>

namespace {

/// The value of a numeric parameter in the set, by its declared type.
std::optional<double> numericValue(const vlt::Plugin &algorithm, const vlt::DataSet &parameters,
                                   std::string_view name) {
  // The set is read with a variable of the declared type, then widened to double so that values of
  // all four numeric kinds compare alike. A parameter that is not declared, not numeric or not in
  // the set gives no value.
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
  // Six significant digits hide the widening of a float: 0.1f becomes 0.100000001 as a double and
  // still prints as 0.1.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

} // namespace

std::vector<std::string> rangeWarnings(const vlt::Plugin &algorithm,
                                       const vlt::DataSet &parameters) {
  std::vector<std::string> warnings;
  // Each declared range gives at most one line: a value outside its bounds is not also compared
  // with the parameter it should exceed.
  for (const vlt::ParameterRange &range : algorithm.getParameterRanges()) {
    const std::optional<double> value = numericValue(algorithm, parameters, range.parameter);
    if (!value) continue;
    const std::string place = quoted(range.parameter) + "=" + numberText(*value);
    const std::string known =
        ", where " + algorithm.name() + " layouts are meaningful (" + range.beyond + ")";
    // Both bounds belong to the range: with [1, 5], the values 1 and 5 pass and 5.5 is reported.
    if (*value < range.low || *value > range.high) {
      warnings.push_back(place + " lies outside [" + numberText(range.low) + ", " +
                         numberText(range.high) + "]" + known);
      continue;
    }
    if (range.above.empty()) continue;
    const std::optional<double> other = numericValue(algorithm, parameters, range.above);
    // Equality is reported too, since the value must be strictly greater: 2 against 2 gives a
    // warning. If the other parameter has no numeric value there is nothing to compare.
    if (other && *value <= *other)
      warnings.push_back(place + " is not above " + quoted(range.above) + "=" + numberText(*other) +
                         known);
  }
  return warnings;
}

namespace {

/// The edge weights of a run, when the algorithm's declared energy takes them.
const vlt::DoubleProperty *energyWeights(const vlt::Plugin &algorithm,
                                         const vlt::DataSet &parameters) {
  // Null unless the plugin is a layout algorithm, its energy names a parameter for "edge weight",
  // and the set holds a property there that belongs to a graph; the caller counts that graph's
  // edges without a further check.
  const auto *layout = dynamic_cast<const vlt::LayoutAlgorithm *>(&algorithm);
  if (!layout) return nullptr;
  const std::string name = layout->minimisedEnergy().parameterFor("edge weight");
  vlt::DoubleProperty *weights = nullptr;
  if (name.empty() || !parameters.get(name, weights) || !weights || !weights->getGraph())
    return nullptr;
  return weights;
}

std::string edgeShare(std::size_t count, std::size_t edges) {
  return std::to_string(count) + " of " + std::to_string(edges) + " edges";
}

} // namespace

std::vector<std::string> weightWarnings(const vlt::Plugin &algorithm,
                                        const vlt::DataSet &parameters) {
  const vlt::DoubleProperty *weights = energyWeights(algorithm, parameters);
  if (!weights) return {};
  const unsigned edges = weights->getGraph()->edgeCount();
  std::size_t negative = 0, huge = 0;
  double least = 0, greatest = 0;
  // Edges are visited by id from 0 to the edge count less one.
  for (unsigned e = 0; e < edges; ++e) {
    const double w = weights->getEdgeValue(vlt::edge(e));
    // `least` starts at 0 and meets only negative weights, so it ends at the lowest: weights -1, 2
    // and -3 give a count of 2 and a least of -3.
    if (w < 0) ++negative, least = std::min(least, w);
    // Two weights at the limit multiply to 3.24e38, still under the largest float of about 3.4e38;
    // two of 2e19 give 4e38, which is over it.
    if (w > HUGE_EDGE_WEIGHT) ++huge, greatest = std::max(greatest, w);
  }
  // The reference cast cannot throw here: `energyWeights` returned a property, which it does only
  // for a layout algorithm.
  const auto &layout = dynamic_cast<const vlt::LayoutAlgorithm &>(algorithm);
  const std::string energy = "the " + layout.minimisedEnergy().model + " energy";
  std::vector<std::string> warnings;
  if (negative > 0)
    warnings.push_back("edge weights below 0 (" + edgeShare(negative, edges) + ", down to " +
                       numberText(least) + "): " + energy +
                       " has no minimum then, as such an edge pushes its ends apart without end");
  if (huge > 0)
    warnings.push_back("edge weights above " + numberText(HUGE_EDGE_WEIGHT) + " (" +
                       edgeShare(huge, edges) + ", up to " + numberText(greatest) + "): " + energy +
                       " overflows then, as a product of two weights leaves the float range");
  const std::string output = layout.unboundedEnergyOutput(parameters);
  // Added once, to whichever line comes first; if no weight is negative, that is the line about
  // large ones.
  if (!warnings.empty() && !output.empty()) warnings.front() += "; " + output;
  return warnings;
}

std::string collapseCause(const vlt::Plugin &algorithm, const vlt::DataSet &parameters) {
  // The cause may depend on the values, so it is asked for with the set of the run. An empty
  // answer makes `degeneracyWarnings` leave out its bracketed reason.
  const auto *layout = dynamic_cast<const vlt::LayoutAlgorithm *>(&algorithm);
  return layout ? layout->coincidenceCause(parameters) : "";
}
