#pragma once
// Nodes piled on one point: a collapsed layout, or nodes that never moved.
#include <cstddef>
#include <vector>

#include "LayoutPoints.h"

/// Nodes whose position (every coordinate equal) another node has too.
/// O(n log n) time.
struct SharedPositions {
  std::size_t nodes = 0;         ///< nodes that share their position with another node
  std::size_t positions = 0;     ///< distinct positions held by two nodes or more
  std::size_t largest = 0;       ///< most nodes on one position (0 when none share)
  std::vector<double> largestAt; ///< that position, `dim` coordinates

  static SharedPositions measure(const LayoutPoints &points);
};
