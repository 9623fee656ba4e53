/*
 * Turns the JSON of a layout report into aligned lines of text. print writes the run first, stops
 * there if some coordinates are not finite, and otherwise goes on to the measures and, if present,
 * the groups. The helpers number, valueText and plural format single values for the three printing
 * functions. The JSON is const here, and operator[] on a const object needs an existing key, so
 * optional parts are tested with contains before they are read.
 */
#include "ReportText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
using Json = nlohmann::ordered_json;

// digits counts significant digits, not decimals: 1234.5678 gives 1234.57 with 6 and 1235 with 4.
std::string number(double value, int digits = 6) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

// Strings come out without the quotes that dump would add, and floats are rounded by number;
// integers, booleans and the remaining kinds are left to dump.
std::string valueText(const Json &value) {
  if (value.is_null()) return "none";
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) return number(value.get<double>());
  return value.dump();
}

// Only a count of 1 takes the singular, so 0 gives "0 nodes".
std::string plural(std::size_t count, const char *one, const char *many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void printRun(std::ostream &out, const Json &report) {
  std::string parameters;
  for (const auto &[name, value] : report["parameters"].items())
    parameters += (parameters.empty() ? "" : ", ") + name + "=" + valueText(value);
  const Json &graph = report["graph"];
  const Json &run = report["run"];
  out << "  algorithm       " << report["algorithm"].get<std::string>()
      << (parameters.empty() ? "" : " (" + parameters + ")") << ", seed " << report["seed"]
      << "\n  graph           " << plural(graph["nodes"].get<std::size_t>(), "node", "nodes")
      << ", " << plural(graph["edges"].get<std::size_t>(), "edge", "edges") << ", "
      << graph["dimensions"] << "D\n";
  const Json &reading = report["reading"];
  out << "  reading         " << number(reading["seconds"], 4) << " s";
  if (reading["bytes"].get<std::uint64_t>() > 0)
    out << ", " << number(1e-6 * reading["bytes"].get<double>(), 4) << " MB";
  // The rate is null when the reading time was 0; with 0 bytes it would be a 0 that says nothing
  // about speed.
  if (!reading["megabytesPerSecond"].is_null() && reading["bytes"].get<std::uint64_t>() > 0)
    out << ", " << number(reading["megabytesPerSecond"], 4) << " MB/s";
  out << "\n  time            " << number(run["seconds"], 4) << " s";
  if (run["progressSteps"].get<int>() > 0)
    out << ", progress " << run["progressStep"] << " of " << run["progressSteps"] << " steps";
  else
    out << ", no progress reported";
  if (run["stopped"].get<bool>()) out << ", stopped by Ctrl-C";
  out << '\n';
  for (const Json &phase : run["phases"]) {
    // snprintf cuts an overlong line to the buffer instead of overrunning it. A long phase name
    // pushes the later columns to the right, because %-18s pads but does not shorten.
    char line[160];
    std::snprintf(line, sizeof line, "  %-18s%8.4f s  %s, %s",
                  phase["name"].get<std::string>().c_str(), phase["seconds"].get<double>(),
                  plural(phase["nodes"].get<std::size_t>(), "node", "nodes").c_str(),
                  plural(phase["edges"].get<std::size_t>(), "edge", "edges").c_str());
    out << line;
    if (phase["iterations"].get<unsigned>() > 0)
      out << ", " << plural(phase["iterations"].get<std::size_t>(), "iteration", "iterations");
    out << '\n';
  }
  if (report.contains("overlapRemoval")) {
    const Json &removal = report["overlapRemoval"];
    out << "  overlaps        " << removal["overlappingPairsBefore"] << " pairs of discs before, "
        << removal["overlappingPairsAfter"] << " after; nodes moved "
        << number(removal["meanDisplacement"], 3) << " median edge lengths on average ("
        << number(removal["seconds"], 3) << " s)\n";
  }
}

// Reads keys that exist only when all coordinates are finite, so print must have ruled out the
// other case first.
void printMeasures(std::ostream &out, const Json &report) {
  const Json &energy = report["energy"];
  out << "  LinLog energy   " << number(energy["total"]) << " (attraction "
      << number(energy["attraction"]) << ", repulsion " << number(energy["repulsion"])
      << ", gravitation " << number(energy["gravitation"]) << "; "
      << (energy["exact"].get<bool>() ? "exact" : "Barnes-Hut") << "; attraction exponent "
      << number(energy["attractionExponent"]) << ", repulsion exponent "
      << number(energy["repulsionExponent"]) << ", gravitation factor "
      << number(energy["gravitationFactor"]) << " from "
      << (energy["modelFrom"] == "run" ? "the run" : energy["modelFrom"].get<std::string>())
      << ")\n";
  // With no measured edge the figures are all 0 and would look like a collapsed layout, so words
  // replace them.
  const Json &lengths = report["edgeLengths"];
  out << "  edge lengths    ";
  if (lengths["count"].get<std::size_t>() == 0)
    out << "no edges between two nodes\n";
  else
    out << "min " << number(lengths["min"]) << ", median " << number(lengths["median"]) << ", mean "
        << number(lengths["mean"]) << ", max " << number(lengths["max"]) << " ("
        << plural(lengths["count"].get<std::size_t>(), "edge", "edges") << ")\n";
  const Json &shared = report["sharedPositions"];
  out << "  shared places   ";
  if (shared["nodes"].get<std::size_t>() == 0) {
    out << "none: every node has a position of its own\n";
  } else {
    std::string at;
    for (const Json &c : shared["largestAt"]) at += (at.empty() ? "" : ", ") + number(c);
    out << plural(shared["nodes"].get<std::size_t>(), "node", "nodes") << " on "
        << plural(shared["positions"].get<std::size_t>(), "position", "positions")
        << " that another node has too; the largest pile: " << shared["largest"] << " at (" << at
        << ")\n";
  }
}

void printGroups(std::ostream &out, const Json &groups) {
  out << "  groups          by \"" << groups["attribute"].get<std::string>()
      << "\": " << plural(groups["count"].get<std::size_t>(), "group", "groups");
  if (groups["nodesWithoutValue"].get<std::size_t>() > 0)
    out << ", " << plural(groups["nodesWithoutValue"].get<std::size_t>(), "node", "nodes")
        << " without a value left out";
  out << "\n  silhouette      ";
  if (groups["silhouette"].is_null())
    out << "none (it needs two groups)\n";
  else
    out << number(groups["silhouette"], 4) << " ("
        << (groups["silhouetteMethod"] == "exact" ? "exact over " : "a fixed sample of ")
        << groups["silhouetteNodes"] << " nodes; 1: groups far apart, 0: mixed)\n";
  // Pointers into the report are sorted, so the JSON keeps its value order and no group is copied.
  std::vector<const Json *> list;
  for (const Json &group : groups["list"]) list.push_back(&group);
  // Stable, so groups of one size stay in value order: A with 5, B with 9 and C with 5 nodes are
  // listed as B, A, C.
  std::stable_sort(list.begin(), list.end(), [](const Json *a, const Json *b) {
    return (*a)["size"].get<std::size_t>() > (*b)["size"].get<std::size_t>();
  });
  // Has to follow the sort, or large groups late in value order would be dropped.
  if (list.size() > ReportText::shownGroups) list.resize(ReportText::shownGroups);
  out << "    value                 size      radius     nearest   distance\n";
  for (const Json *group : list) {
    char line[160];
    const Json &g = *group;
    // The two text columns have a precision as well as a width, so values longer than 18 or 10
    // bytes are cut and the columns stay aligned. The temporary strings behind the c_str calls
    // live until snprintf has returned.
    std::snprintf(line, sizeof line, "    %-18.18s %7zu %11s  %-10.10s %9s\n",
                  g["value"].get<std::string>().c_str(), g["size"].get<std::size_t>(),
                  number(g["radius"], 4).c_str(), valueText(g["nearest"]).c_str(),
                  g["nearestDistance"].is_null() ? "-" : number(g["nearestDistance"], 4).c_str());
    out << line;
  }
  // With 30 groups and 24 listed, 6 are hidden.
  const std::size_t hidden = groups["count"].get<std::size_t>() - list.size();
  if (hidden > 0)
    out << "    ... " << plural(hidden, "more group", "more groups") << " in --report FILE.json\n";
}
} // namespace

void ReportText::print(std::ostream &out, const nlohmann::ordered_json &report) {
  out << "layout report\n";
  printRun(out, report);
  if (report["nonFiniteCoordinates"].get<std::size_t>() > 0) {
    out << "  not measured:   " << report["nonFiniteCoordinates"]
        << " coordinates are not finite\n";
    // Going on would read missing keys: LayoutReport::measure adds no energy, edge lengths, shared
    // positions or groups for such a layout.
    return;
  }
  printMeasures(out, report);
  if (report.contains("groups")) printGroups(out, report["groups"]);
}
