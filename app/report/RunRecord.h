#pragma once
// What the tool knows about a finished layout run, beside its positions.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

/// Filled by the tool around the algorithm's run.
struct RunRecord {
  std::string input; ///< the graph file as the user named it
  std::string algorithm;
  std::uint64_t seed = 1;
  double seconds = 0;           ///< wall time of the algorithm's run alone
  double readSeconds = 0;       ///< wall time of reading the input
  std::uint64_t inputBytes = 0; ///< the input file's size; 0 for standard input
  int step = 0;                 ///< the last progress report: step of maxStep
  int maxStep = 0;
  bool stopped = false; ///< stopped early by the user (the positions reached)
  /// What fills each property parameter the run was given, e.g.
  /// "edge weight" -> "edge attribute value"; others show as none.
  std::map<std::string, std::string> propertySources;
  /// What overlap removal (--no-overlap) changed after the run.
  struct Overlaps {
    std::size_t pairsBefore = 0, pairsAfter = 0;
    double meanDisplacement = 0; ///< in median edge lengths
    double seconds = 0;
  };
  std::optional<Overlaps> overlaps;
};
