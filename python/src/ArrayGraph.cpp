/*
 * Validates the caller's arrays before a run, stopping at the first fault and wording it in
 * `error`. Sizes are settled before contents, so the later loops can turn a flat index back into
 * an edge or node number by division and blame the right element.
 */
#include "ArrayGraph.h"

#include <cmath>
#include <limits>

namespace {

// True means a mismatch, with `error` filled in. An empty array passes, since it stands for values
// that were not given, but a non-empty one for a graph of zero nodes does not.
bool wrongSize(const char *what, std::size_t size, std::size_t expected, std::string &error) {
  if (size == 0 || size == expected) return false;
  error = std::string(what) + " has " + std::to_string(size) + " values for " +
          std::to_string(expected);
  return true;
}

} // namespace

bool ArrayGraph::check(std::string &error) const {
  if (edgeEnds.size() % 2 != 0) {
    error = "edges must have two ends each";
    return false;
  }
  // The node count is widened to size_t before it is multiplied: three or four times a large
  // 32-bit count would wrap and could match a much shorter array.
  if (wrongSize("weight", weights.size(), edgeCount(), error) ||
      wrongSize("pinned", pinned.size(), nodeCount, error) ||
      wrongSize("pos", initial.size(), 3 * std::size_t{nodeCount}, error) ||
      wrongSize("sizes", radii.size(), nodeCount, error) ||
      wrongSize("boxes", boxes.size(), 4 * std::size_t{nodeCount}, error))
    return false;
  for (std::size_t i = 0; i < edgeEnds.size(); ++i)
    if (edgeEnds[i] >= nodeCount) {
      // Both ends belong to one edge: flat index 5 is the target of edge 2.
      error = "edge " + std::to_string(i / 2) + " names node " + std::to_string(edgeEnds[i]) +
              " of a graph with " + std::to_string(nodeCount) + " nodes";
      return false;
    }
  for (std::size_t i = 0; i < weights.size(); ++i)
    if (!std::isfinite(weights[i])) {
      error = "edge " + std::to_string(i) + " has the weight " + std::to_string(weights[i]) +
              ", not a finite number";
      return false;
    }
  // Positions are floats: a double beyond their range is as unusable as infinity.
  for (std::size_t i = 0; i < initial.size(); ++i)
    if (!std::isfinite(initial[i]) || std::fabs(initial[i]) > std::numeric_limits<float>::max()) {
      // Flat index 7 is the y of node 2 (7 / 3 = 2, 7 % 3 = 1).
      error = "node " + std::to_string(i / 3) + " has the coordinate " + "xyz"[i % 3] + " = " +
              std::to_string(initial[i]) + ", which is not a finite float";
      return false;
    }
  for (std::size_t i = 0; i < radii.size(); ++i)
    if (!std::isfinite(radii[i]) || radii[i] < 0) {
      error = "node " + std::to_string(i) + " has the size " + std::to_string(radii[i]) +
              ": sizes are radii, finite and 0 or more";
      return false;
    }
  // Index 5 is node 1's half-height (5 % 4 = 1) and may not be negative; index 6 is its x offset,
  // which may.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (!std::isfinite(boxes[i]) || (i % 4 < 2 && boxes[i] < 0)) {
      error = "node " + std::to_string(i / 4) + " has the box " +
              (i % 4 < 2 ? "half-side " : "offset ") + std::to_string(boxes[i]) +
              ": box sizes are finite and 0 or more, offsets finite";
      return false;
    }
  return true;
}
