#pragma once
// Warnings about parameter values outside the ranges a plugin declares
// meaningful (vlt::ParameterRange), and the causes of coinciding nodes it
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

/// Why `algorithm` run with `parameters` may put nodes on one point, when
/// it declares such a cause; "" otherwise.
std::string collapseCause(const vlt::Plugin &algorithm, const vlt::DataSet &parameters);
