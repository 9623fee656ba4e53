/*
 * Splits the nodes that have an attribute value into groups and measures how far apart these lie.
 * groupNodes numbers the groups in value order, and that number indexes sizes, centroids and
 * results from then on. describeGroups fills sizes and radii and hands its centroids to
 * findNearestGroups; the silhouette is computed separately, on all members or on a sample. The
 * coordinates must be finite, since the sorting and the minimum searches compare them.
 */
#include "GroupSeparation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace {

/// The nodes with a value and the index of their group, groups in value order.
struct Membership {
  std::vector<std::size_t> nodes;
  std::vector<std::uint32_t> group; ///< by position in `nodes`
  std::vector<std::string> values;  ///< by group index
};

// Works in two passes: the first collects the distinct keys, the second numbers them in map order,
// because a group's index is unknown until the last key is in.
Membership groupNodes(std::size_t nodeCount, const AttributeColumn &column) {
  const bool numeric = column.kind() == AttributeColumn::Kind::Number;
  const auto before = [numeric](const std::pair<double, std::string> &a,
                                const std::pair<double, std::string> &b) {
    // Equal numbers are told apart by their text, so keys with one number but different texts form
    // two groups; for a column that is not numeric the number is ignored.
    return numeric && a.first != b.first ? a.first < b.first : a.second < b.second;
  };
  std::map<std::pair<double, std::string>, std::uint32_t, decltype(before)> index(before);
  std::vector<std::pair<double, std::string>> keys(nodeCount);
  Membership members;
  for (std::size_t node = 0; node < nodeCount; ++node) {
    if (!column.has(node)) continue;
    // A numeric column's non-numbers (NaN) sort last, so that the order stays strict.
    const std::optional<double> number = numeric ? column.number(node) : std::nullopt;
    keys[node] = {number && !std::isnan(*number) ? *number
                                                 : std::numeric_limits<double>::infinity(),
                  column.text(node)};
    index.emplace(keys[node], 0);
    members.nodes.push_back(node);
  }
  // Values 10, 2, 2 of a numeric column give the keys 2 and 10, numbered 0 and 1, so the three
  // nodes get the groups 1, 0, 0.
  for (auto &[key, group] : index) {
    group = static_cast<std::uint32_t>(members.values.size());
    members.values.push_back(key.second);
  }
  for (std::size_t node : members.nodes) members.group.push_back(index.at(keys[node]));
  return members;
}

/// Positions in `members` of a fixed pseudo-random sample of `count` nodes
/// (a partial Fisher-Yates shuffle with a fixed seed: the same on every run).
std::vector<std::size_t> sampleOf(std::size_t total, std::size_t count) {
  std::vector<std::size_t> all(total);
  std::iota(all.begin(), all.end(), 0);
  std::mt19937_64 random(20240601);
  // Needs count <= total, or total - i reaches zero. Step i draws from the positions not yet
  // fixed, so no position is picked twice.
  for (std::size_t i = 0; i < count; ++i) std::swap(all[i], all[i + random() % (total - i)]);
  all.resize(count);
  // Back in ascending order, so that the sample is summed in node order.
  std::sort(all.begin(), all.end());
  return all;
}

// Mean silhouette over the given nodes, which must come from at least two groups: with a single
// group of several nodes b would stay infinite and the result would be NaN.
double silhouetteOf(const LayoutPoints &points, const std::vector<std::size_t> &nodes,
                    const std::vector<std::uint32_t> &group, std::size_t groupCount) {
  std::vector<std::size_t> sizes(groupCount, 0);
  for (std::uint32_t g : group) ++sizes[g];
  std::vector<double> s(nodes.size(), 0.0);
  // Each task has its own sums and writes only the s[i] of its own range, so no locking is needed;
  // the final sum runs serially in index order.
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, nodes.size(), 64),
                    [&](const tbb::blocked_range<std::size_t> &range) {
                      std::vector<double> sums(groupCount);
                      for (std::size_t i = range.begin(); i != range.end(); ++i) {
                        std::fill(sums.begin(), sums.end(), 0.0);
                        for (std::size_t j = 0; j < nodes.size(); ++j)
                          sums[group[j]] += points.distance(nodes[i], nodes[j]);
                        const std::uint32_t own = group[i];
                        // A group of one keeps its 0, which also avoids a division by zero below.
                        if (sizes[own] < 2) continue;
                        // The sum includes the distance from i to itself, which is 0, so it is
                        // divided by the number of other members. Own distances 0, 1, 3 give a = 4
                        // / 2 = 2; with b = 8 the silhouette is 6 / 8 = 0.75.
                        const double a = sums[own] / double(sizes[own] - 1);
                        double b = std::numeric_limits<double>::infinity();
                        // groupCount covers the whole column, and a sample can miss a group
                        // entirely; such an empty group has no mean distance and is skipped.
                        for (std::size_t g = 0; g < groupCount; ++g)
                          if (g != own && sizes[g] > 0) b = std::min(b, sums[g] / double(sizes[g]));
                        const double scale = std::max(a, b);
                        s[i] = scale > 0 ? (b - a) / scale : 0.0;
                      }
                    });
  return std::accumulate(s.begin(), s.end(), 0.0) / double(nodes.size());
}

/// Fills each group's size and radius; returns the groups' centroids.
LayoutPoints describeGroups(const LayoutPoints &points, const Membership &members,
                            std::vector<GroupSeparation::Group> &groups) {
  const unsigned dim = points.dim;
  LayoutPoints centroids{dim, std::vector<double>(groups.size() * dim, 0.0)};
  std::vector<double> &centroid = centroids.coordinates;
  for (std::size_t i = 0; i < members.nodes.size(); ++i) {
    const std::uint32_t g = members.group[i];
    ++groups[g].size;
    for (unsigned k = 0; k < dim; ++k) centroid[g * dim + k] += points.at(members.nodes[i])[k];
  }
  // The size is at least 1 here, because a group exists only when some node has its value.
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (unsigned k = 0; k < dim; ++k) centroid[g * dim + k] /= double(groups[g].size);
  std::vector<double> squares(groups.size(), 0.0);
  for (std::size_t i = 0; i < members.nodes.size(); ++i) {
    const std::uint32_t g = members.group[i];
    for (unsigned k = 0; k < dim; ++k) {
      const double d = points.at(members.nodes[i])[k] - centroid[g * dim + k];
      squares[g] += d * d;
    }
  }
  for (std::size_t g = 0; g < groups.size(); ++g)
    groups[g].radius = std::sqrt(squares[g] / double(groups[g].size));
  return centroids;
}

// Centroids sorted by x; the scan from each one outwards stops as soon as the
// gap in x alone exceeds the nearest distance found so far.
void findNearestGroups(const LayoutPoints &centroids, std::vector<GroupSeparation::Group> &groups) {
  const std::size_t k = groups.size();
  const auto x = [&](std::size_t g) { return centroids.at(g)[0]; };
  std::vector<std::size_t> byX(k);
  std::iota(byX.begin(), byX.end(), 0);
  std::sort(byX.begin(), byX.end(),
            [&](std::size_t a, std::size_t b) { return x(a) < x(b) || (x(a) == x(b) && a < b); });
  for (std::size_t r = 0; r < k; ++r) {
    const std::size_t g = byX[r];
    double best = std::numeric_limits<double>::infinity();
    std::optional<std::size_t> nearest;
    const auto consider = [&](std::size_t other) {
      const double d = centroids.distance(g, other);
      // Ties go to the lower group index, whatever the scan order; the <= in both loops below lets
      // such ties be reached.
      if (d < best || (d == best && (!nearest || other < *nearest))) best = d, nearest = other;
    };
    // With centroids on a line at x = 0, 1 and 5, the scan from 0 finds distance 1 and stops at 5,
    // whose gap is already larger.
    for (std::size_t s = r + 1; s < k && x(byX[s]) - x(g) <= best; ++s) consider(byX[s]);
    for (std::size_t s = r; s-- > 0 && x(g) - x(byX[s]) <= best;) consider(byX[s]);
    groups[g].nearest = nearest;
    groups[g].nearestDistance = nearest ? best : 0.0;
  }
}

} // namespace

GroupSeparation GroupSeparation::measure(const LayoutPoints &points,
                                         const AttributeColumn &column) {
  GroupSeparation result;
  result.attribute = column.name();
  Membership members = groupNodes(points.size(), column);
  result.nodesWithoutValue = points.size() - members.nodes.size();
  result.groups.resize(members.values.size());
  for (std::size_t g = 0; g < members.values.size(); ++g)
    result.groups[g].value = members.values[g];
  if (members.nodes.empty()) return result;
  findNearestGroups(describeGroups(points, members, result.groups), result.groups);

  std::vector<std::size_t> nodes = members.nodes;
  std::vector<std::uint32_t> group = members.group;
  if (nodes.size() > exactNodeLimit) {
    result.sampled = true;
    const std::vector<std::size_t> picked = sampleOf(nodes.size(), exactNodeLimit);
    nodes.clear();
    group.clear();
    for (std::size_t i : picked) {
      nodes.push_back(members.nodes[i]);
      group.push_back(members.group[i]);
    }
  }
  result.silhouetteNodes = nodes.size();
  // Tested on the picked nodes, not on all: a sample can fall into one group even when the column
  // has several.
  const bool twoGroups =
      std::any_of(group.begin(), group.end(), [&](std::uint32_t g) { return g != group[0]; });
  if (twoGroups) result.silhouette = silhouetteOf(points, nodes, group, result.groups.size());
  return result;
}
