#pragma once
// The measures of a finished layout, for the standard error stream, a JSON
// file and the page's report panel.
#include <nlohmann/json.hpp>
#include <velto/DataSet.h>
#include <velto/Plugin.h>

#include "AttributeColumn.h"
#include "LaidOutGraph.h"
#include "RunRecord.h"

/// Measures a layout once and gives the result as JSON, the one form that
/// the text report, the JSON file and the page all read:
/// run (algorithm, parameters, seed, time, progress steps), the LinLog energy,
/// edge length statistics, nodes that share a position and, with a groups
/// attribute, their silhouette and per-group size, radius and distance to
/// the nearest other group. Costs the energy (O(n^2 / threads) up to 10,000
/// nodes, Barnes-Hut above) plus the silhouette (O(min(n, 20,000)^2 / threads)).
class LayoutReport {
public:
  static nlohmann::ordered_json measure(const LaidOutGraph &graph, const vlt::Plugin &algorithm,
                                        const vlt::DataSet &parameters, const RunRecord &run,
                                        const AttributeColumn *groups);
};
