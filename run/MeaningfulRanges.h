#pragma once
// What the tool knows about where each algorithm's parameters give layouts
// worth looking at. Plugins declare types and defaults, not these ranges, so
// the knowledge lives here, in one table keyed by algorithm and parameter.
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
/// that is known of it; "" otherwise.
std::string collapseCause(const vlt::Plugin &algorithm, const vlt::DataSet &parameters);
