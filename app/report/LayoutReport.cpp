/*
 * Runs the measures of a finished layout and assembles their results into one JSON object whose
 * keys keep their insertion order. measure first writes what needs no distances: input,
 * parameters, graph size, reading and run times. It then counts the coordinates that are not
 * finite; if there are none, it adds energy, edge lengths, shared positions and, on request,
 * groups. The small functions before it each turn one result into JSON, with null for a figure
 * that does not exist.
 */
#include "LayoutReport.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <velto/RunPhases.h>

#include "EdgeLengthStatistics.h"
#include "EnergyReport.h"
#include "ExactNumberText.h"
#include "GroupSeparation.h"
#include "LayoutPoints.h"
#include "RunParameters.h"
#include "SharedPositions.h"

namespace {
using Json = nlohmann::ordered_json;

// The steps are whatever the algorithm counts in its progress reports
// (LinLog: iterations; LinLog Multilevel: thousandths of its planned work),
// so they are named as progress, not as iterations.
Json runJson(const RunRecord &run) {
  return {{"seconds", run.seconds},
          {"progressStep", run.step},
          {"progressSteps", run.maxStep},
          {"stopped", run.stopped}};
}

// The algorithm's own account of where its time went, when it keeps one.
Json phasesJson(const vlt::DataSet &parameters) {
  // An algorithm that stored no phases gives an empty array, not null, so readers can loop over it
  // without a check.
  vlt::RunPhases phases;
  Json list = Json::array();
  if (parameters.get(vlt::runPhasesEntry, phases))
    for (const vlt::RunPhase &phase : phases)
      list.push_back({{"name", phase.name},
                      {"nodes", phase.nodes},
                      {"edges", phase.edges},
                      {"iterations", phase.iterations},
                      {"seconds", phase.seconds}});
  return list;
}

// The exponents and the factor are narrowed to float first: a run's value came from a float
// parameter, so this loses nothing.
Json energyJson(const EnergyReport &energy) {
  return {{"total", energy.terms.total()},
          {"attraction", energy.terms.attraction},
          {"repulsion", energy.terms.repulsion},
          {"gravitation", energy.terms.gravitation},
          {"exact", energy.terms.exact},
          // The parameters are floats: shown as their shortest text (0.05, not 0.0500000007).
          {"attractionExponent", floatAsShortDouble(float(energy.attractionExponent))},
          {"repulsionExponent", floatAsShortDouble(float(energy.repulsionExponent))},
          {"gravitationFactor", floatAsShortDouble(float(energy.gravitationFactor))},
          {"modelFrom", energy.modelSource}};
}

Json edgeLengthJson(const EdgeLengthStatistics &lengths) {
  return {{"count", lengths.count},   {"selfLoops", lengths.selfLoops}, {"min", lengths.min},
          {"median", lengths.median}, {"mean", lengths.mean},           {"max", lengths.max}};
}

// An empty largestAt becomes null, the same mark for "no such figure" as in the groups.
Json sharedJson(const SharedPositions &shared) {
  return {{"nodes", shared.nodes},
          {"positions", shared.positions},
          {"largest", shared.largest},
          {"largestAt", shared.largestAt.empty() ? Json(nullptr) : Json(shared.largestAt)}};
}

// Replaces the index of the nearest group by that group's value, so that a reader needs no lookup.
// Without a neighbour the distance is null too, although the struct holds 0, which would read as
// two centroids in one place.
Json groupsJson(const GroupSeparation &separation) {
  Json list = Json::array();
  for (const GroupSeparation::Group &group : separation.groups)
    list.push_back(
        {{"value", group.value},
         {"size", group.size},
         {"radius", group.radius},
         {"nearest", group.nearest ? Json(separation.groups[*group.nearest].value) : Json(nullptr)},
         {"nearestDistance", group.nearest ? Json(group.nearestDistance) : Json(nullptr)}});
  return {{"attribute", separation.attribute},
          {"silhouette", separation.silhouette ? Json(*separation.silhouette) : Json(nullptr)},
          {"silhouetteMethod", separation.sampled ? "sampled" : "exact"},
          {"silhouetteNodes", separation.silhouetteNodes},
          {"nodesWithoutValue", separation.nodesWithoutValue},
          {"count", separation.groups.size()},
          {"list", std::move(list)}};
}

// Counts coordinates, not nodes: a node with NaN in x and y adds 2.
std::size_t nonFinite(const LayoutPoints &points) {
  return std::count_if(points.coordinates.begin(), points.coordinates.end(),
                       [](double c) { return !std::isfinite(c); });
}
} // namespace

// groups may be null, and the report then has no "groups" key. ReportText::print reads these keys
// by name, so a renamed key must change there as well.
nlohmann::ordered_json LayoutReport::measure(const LaidOutGraph &graph,
                                             const vlt::Plugin &algorithm,
                                             const vlt::DataSet &parameters, const RunRecord &run,
                                             const AttributeColumn *groups) {
  const auto started = std::chrono::steady_clock::now();
  const vlt::Graph &g = graph.document.graph;
  const RunParameters declared(algorithm, parameters);
  const LayoutPoints points = LayoutPoints::of(graph);
  // The reading rate is in millions of bytes per second: 50,000,000 bytes in 2 s give 25. A time
  // of 0 gives null instead of a division by zero.
  Json report = {{"input", run.input},
                 {"algorithm", run.algorithm},
                 {"parameters", declared.values(run)},
                 {"seed", run.seed},
                 {"graph",
                  {{"nodes", g.nodeCount()},
                   {"edges", g.edgeCount()},
                   {"directed", graph.document.directed},
                   {"dimensions", points.dim}}},
                 {"reading",
                  {{"seconds", run.readSeconds},
                   {"bytes", run.inputBytes},
                   {"megabytesPerSecond",
                    run.readSeconds > 0 ? Json(1e-6 * double(run.inputBytes) / run.readSeconds)
                                        : Json(nullptr)}}},
                 {"run", runJson(run)}};
  report["run"]["phases"] = phasesJson(parameters);
  // The key exists only if the run recorded an overlap removal; readers have to test for it.
  if (run.overlaps)
    report["overlapRemoval"] = {{"overlappingPairsBefore", run.overlaps->pairsBefore},
                                {"overlappingPairsAfter", run.overlaps->pairsAfter},
                                {"meanDisplacement", run.overlaps->meanDisplacement},
                                {"seconds", run.overlaps->seconds}};
  // Distances and sorting mean nothing on infinities and NaN: such a layout
  // is reported as what it is and not measured further.
  const std::size_t bad = nonFinite(points);
  // Written in both cases, since its value tells a reader whether the measures below are there.
  report["nonFiniteCoordinates"] = bad;
  if (bad == 0) {
    report["energy"] = energyJson(EnergyReport::measure(graph, declared, parameters));
    report["edgeLengths"] = edgeLengthJson(EdgeLengthStatistics::measure(g, points));
    report["sharedPositions"] = sharedJson(SharedPositions::measure(points));
    if (groups) report["groups"] = groupsJson(GroupSeparation::measure(points, *groups));
  }
  // Taken last, so that it covers copying the points and all the measures.
  report["reportSeconds"] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}
