#pragma once
// Warnings about parameter values outside the ranges a plugin declares
// meaningful (vlt::ParameterRange), edge weights that its energy cannot
// take, and the causes of coinciding nodes it
// declares (vlt::LayoutAlgorithm::coincidenceCause): the same for every
// plugin, the run's own or a third party's.
#include <string>
#include <vector>
#include <velto/DataSet.h>
#include <velto/Plugin.h>

/// One line per numeric parameter value of `parameters` that lies outside
/// the range where `algorithm` gives a meaningful layout, naming the range
/// and what happens beyond it; empty when all is well or nothing is known.
std::vector<std::string> rangeWarnings(const vlt::Plugin &algorithm,
                                       const vlt::DataSet &parameters);

/// One line for the edge weights of `parameters` below 0 and one for those
/// beyond HUGE_EDGE_WEIGHT, when `algorithm` declares an energy that the
/// weights enter (vlt::MinimisedEnergy's "edge weight"): below 0 the energy
/// has no minimum, beyond it overflows. The first line also says what the
/// algorithm itself prints then (vlt::LayoutAlgorithm::unboundedEnergyOutput).
std::vector<std::string> weightWarnings(const vlt::Plugin &algorithm,
                                        const vlt::DataSet &parameters);

/// The largest edge weight whose product with another stays in the float
/// range, where the plugins keep positions and forces.
inline constexpr double HUGE_EDGE_WEIGHT = 1.8e19;

/// Why `algorithm` run with `parameters` may put nodes on one point, when
/// it declares such a cause; "" otherwise.
std::string collapseCause(const vlt::Plugin &algorithm, const vlt::DataSet &parameters);
