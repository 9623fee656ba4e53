#pragma once
// Whether the groups a user cares about came apart in the layout.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "AttributeColumn.h"
#include "LayoutPoints.h"

/// The groups of a node attribute (one group per value, nodes without a
/// value left out), measured on the coordinates:
/// - the mean silhouette s(i) = (b - a) / max(a, b), with a the mean distance
///   from i to the other members of its group and b the smallest mean
///   distance from i to the members of another group (0 for a group of one,
///   and when a = b = 0). Exact over all pairs, O(n^2 / threads), up to
///   `exactNodeLimit` nodes; above it computed on a fixed pseudo-random
///   sample of that many nodes, among themselves, so that a million nodes
///   cost what 20,000 do. Parallel with oneTBB; each s(i) is summed in node
///   order, so the value does not depend on the thread count.
/// - per group: its size, its radius (root mean square distance of its
///   members from their centroid) and the distance from its centroid to the
///   nearest centroid of another group. O(n + k log k) for k groups on
///   spread layouts.
struct GroupSeparation {
  static constexpr std::size_t exactNodeLimit = 20000;

  struct Group {
    std::string value;
    std::size_t size = 0;
    double radius = 0;
    std::optional<std::size_t> nearest; ///< index of the nearest other group
    double nearestDistance = 0;
  };

  std::string attribute;
  std::optional<double> silhouette; ///< none with fewer than two groups
  std::size_t silhouetteNodes = 0;  ///< nodes the silhouette was computed on
  bool sampled = false;             ///< true when those are a sample
  std::size_t nodesWithoutValue = 0;
  std::vector<Group> groups; ///< in value order: numbers numerically, texts by their bytes

  static GroupSeparation measure(const LayoutPoints &points, const AttributeColumn &column);
};
