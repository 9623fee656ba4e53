#pragma once
// One layout of an ArrayGraph by a registered algorithm, with its parameters
// checked and converted exactly as velto-layout checks and converts -p.
#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Plugin.h>
#include <velto/PluginProgress.h>

#include <velto/LayoutProperty.h>

#include "ArrayGraph.h"
#include "LayoutAdjustment.h"
#include "LayoutRun.h"

/// Builds the host graph and the property parameters from the arrays, runs
/// the algorithm through the registry and hands back its positions.
/// Building costs O(n + m) beside the run.
class ArrayLayoutRun {
public:
  /// `algorithm` is a registered layout algorithm (see findLayoutAlgorithm).
  explicit ArrayLayoutRun(const vlt::Plugin &algorithm);

  /// The declared defaults, then each "NAME=VALUE" in order (a later one of
  /// the same name wins); false with the tool's one-line `error` at the first
  /// name that is not declared or value that does not fit its type.
  bool setParameters(const std::vector<std::string> &assignments, std::string &error);
  /// False with a one-line `error` when `input` fills a property parameter
  /// (weights, pinned nodes, start positions) that the algorithm does not declare.
  bool checkProperties(const ArrayGraph &input, std::string &error) const;
  /// What run() does to a finished layout, as velto-layout does: `pack` its
  /// components (a 2D layout without pinned nodes), `removeOverlaps` of the
  /// nodes' boxes or discs (the input's boxes or radii, or the algorithm's
  /// default).
  void setAdjustments(bool pack, bool removeOverlaps);
  /// Runs on a checked `input` seeded with `seed` and writes x, y, z of each
  /// node into `positions` (3 per node); `problem` says why a run was
  /// refused or failed.
  LayoutOutcome run(const ArrayGraph &input, std::uint64_t seed, vlt::PluginProgress &progress,
                    std::span<float> positions, std::string &problem);
  /// During run(), from the thread that runs it (at a progress report): the
  /// positions the algorithm has written so far, x, y, z of each node.
  void currentPositions(std::vector<float> &positions) const;
  /// Wall time of the algorithm's own part of the last run, without building the graph.
  double seconds() const { return seconds_; }
  /// velto-layout's warnings: parameter values outside their meaningful
  /// range (after setParameters) and degenerate positions (after run).
  const std::vector<std::string> &warnings() const { return warnings_; }

private:
  bool adjust(vlt::Graph &graph, vlt::LayoutProperty &layout, const vlt::DoubleProperty *radii,
              const NodeBoxes *boxes, const vlt::BooleanProperty *pinned,
              std::string &problem) const;

  const vlt::Plugin &algorithm_;
  bool pack_ = false;
  bool removeOverlaps_ = false;
  vlt::DataSet parameters_;
  const vlt::LayoutProperty *running_ = nullptr;
  double seconds_ = 0;
  std::vector<std::string> warnings_;
};
