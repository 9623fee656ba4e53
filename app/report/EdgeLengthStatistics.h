#pragma once
// How long the edges of a layout are: the first thing to look at when a
// layout has collapsed or blown up.
#include <cstddef>
#include <velto/Graph.h>

#include "LayoutPoints.h"

/// Minimum, median, mean and maximum Euclidean length over the edges that
/// join two different nodes (a self-loop has no length to speak of).
/// O(m) time, O(m) memory.
struct EdgeLengthStatistics {
  std::size_t count = 0; ///< edges measured; the figures are 0 when it is 0
  std::size_t selfLoops = 0;
  double min = 0;
  double median = 0;
  double mean = 0;
  double max = 0;

  static EdgeLengthStatistics measure(const vlt::Graph &graph, const LayoutPoints &points);
};
