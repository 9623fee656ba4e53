// The layout report's measures on layouts whose answers are known: groups far
// apart, everything on one point, edges of known lengths, and the silhouette
// against its definition summed plainly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "AttributeColumn.h"
#include "EdgeLengthStatistics.h"
#include "GroupSeparation.h"
#include "LayoutPoints.h"
#include "SharedPositions.h"

namespace {

/// `count` points on a circle of `radius` around (cx, cy), each with `group`.
void addRing(LayoutPoints &points, AttributeColumn &groups, const std::string &group,
             std::size_t count, double cx, double cy, double radius) {
  for (std::size_t i = 0; i < count; ++i) {
    const double angle = 2 * std::numbers::pi * double(i) / double(count);
    // Must come before the two pushes: size() is then still the index of the point about to be
    // added. A second call carries on from there, so two rings of 6 become nodes 0 to 5 and 6 to
    // 11.
    groups.setText(points.size(), group);
    points.coordinates.push_back(cx + radius * std::cos(angle));
    points.coordinates.push_back(cy + radius * std::sin(angle));
  }
}

/// s(i) averaged over all nodes, straight from the definition.
double plainSilhouette(const LayoutPoints &points, const std::vector<int> &group) {
  const std::size_t n = points.size();
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double own = 0, ownCount = 0;
    // For each other group, the sum of distances from node i and the number of its members, from
    // which the mean distance follows.
    std::map<int, std::pair<double, double>> others;
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      if (group[j] == group[i])
        own += points.distance(i, j), ++ownCount;
      else
        others[group[j]].first += points.distance(i, j), ++others[group[j]].second;
    }
    // A node alone in its group adds 0 but still counts in the divisor n.
    if (ownCount == 0) continue;
    // Needs at least two groups: with no other group b stays infinite and the quotient below is
    // not a number.
    double b = std::numeric_limits<double>::infinity();
    for (const auto &[g, total] : others) b = std::min(b, total.first / total.second);
    const double a = own / ownCount;
    // With a = 1 and b = 4 a node scores 0.75. When both are 0, as for points all in one place, it
    // scores 0 instead of dividing 0 by 0.
    sum += std::max(a, b) > 0 ? (b - a) / std::max(a, b) : 0;
  }
  return sum / double(n);
}

TEST(GroupSeparation, TwoFarApartCliquesHaveASilhouetteNearOne) {
  LayoutPoints points;
  AttributeColumn groups("team", AttributeColumn::Kind::Text);
  addRing(points, groups, "left", 6, 0, 0, 1);
  addRing(points, groups, "right", 6, 1000, 0, 1);
  const GroupSeparation separation = GroupSeparation::measure(points, groups);
  ASSERT_TRUE(separation.silhouette);
  // Within a ring of radius 1 no distance exceeds 2, while the other ring is about 1000 away, so
  // each node scores above 0.99.
  EXPECT_GT(*separation.silhouette, 0.99);
  EXPECT_FALSE(separation.sampled);
  ASSERT_EQ(separation.groups.size(), 2u);
  for (std::size_t g = 0; g < 2; ++g) {
    EXPECT_EQ(separation.groups[g].size, 6u);
    EXPECT_NEAR(separation.groups[g].radius, 1.0, 1e-12); // every member at distance 1
    EXPECT_EQ(separation.groups[g].nearest, 1 - g);
    // The distance is taken between the groups' centres; the closest members, at x = 1 and x =
    // 999, are only 998 apart.
    EXPECT_NEAR(separation.groups[g].nearestDistance, 1000.0, 1e-9);
  }
  EXPECT_EQ(separation.groups[0].value, "left");
}

TEST(GroupSeparation, SilhouetteFollowsItsDefinition) {
  // The fixed seed repeats the same points on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-10, 10);
  LayoutPoints points;
  AttributeColumn groups("g", AttributeColumn::Kind::Number);
  std::vector<int> group;
  // Three overlapping groups, a group of one, and two nodes on one point.
  for (int i = 0; i < 40; ++i) {
    // Nodes 0 to 38 fall into three groups of 13, and node 39 is alone in group 3, which exercises
    // the rule for single members.
    group.push_back(i == 39 ? 3 : i % 3);
    groups.setNumber(i, group.back());
    // Node 38 takes the place of node 0. They belong to groups 2 and 0, so a distance of 0 enters
    // the mean to another group.
    points.coordinates.push_back(i == 38 ? points.coordinates[0] : coordinate(random));
    points.coordinates.push_back(i == 38 ? points.coordinates[1] : coordinate(random));
  }
  const GroupSeparation separation = GroupSeparation::measure(points, groups);
  ASSERT_TRUE(separation.silhouette);
  EXPECT_NEAR(*separation.silhouette, plainSilhouette(points, group), 1e-12);
  ASSERT_EQ(separation.groups.size(), 4u);
  EXPECT_EQ(separation.groups[3].size, 1u);
  // The centre of a single member is the member itself.
  EXPECT_EQ(separation.groups[3].radius, 0.0);
}

TEST(GroupSeparation, NumbersInNumericOrderAndNodesWithoutValueLeftOut) {
  LayoutPoints points;
  AttributeColumn groups("conference", AttributeColumn::Kind::Number);
  // Given in descending order, so neither the order of appearance nor text order, which puts "10"
  // before "2", would pass. Each value is also the node's x, so the distances between groups can
  // be read off the values.
  for (double value : {10.0, 9.0, 2.0}) {
    groups.setNumber(points.size(), value);
    points.coordinates.insert(points.coordinates.end(), {value, 0});
  }
  // Node 3 gets a point but no entry in the column; it must be counted as lacking a value and must
  // not form a group.
  points.coordinates.insert(points.coordinates.end(), {0, 0}); // no value
  for (const char *text : {"abc", "xyz"}) {                    // not numbers: one group "nan", last
    groups.setText(points.size(), text);
    points.coordinates.insert(points.coordinates.end(), {100, 0});
  }
  const GroupSeparation separation = GroupSeparation::measure(points, groups);
  EXPECT_EQ(separation.nodesWithoutValue, 1u);
  ASSERT_EQ(separation.groups.size(), 4u);
  EXPECT_EQ(separation.groups[3].size, 2u);
  EXPECT_EQ(separation.groups[0].value, "2");
  EXPECT_EQ(separation.groups[1].value, "9");
  EXPECT_EQ(separation.groups[2].value, "10");
  EXPECT_EQ(separation.groups[0].nearest, 1u); // 2 is 7 from 9 and 8 from 10
  EXPECT_EQ(separation.groups[2].nearest, 1u);
  // From 10, group 9 is 1 away, group 2 is 8 away and the "nan" group at x = 100 is 90 away.
  EXPECT_DOUBLE_EQ(separation.groups[2].nearestDistance, 1.0);
}

TEST(GroupSeparation, OneGroupHasNoSilhouette) {
  LayoutPoints points;
  AttributeColumn groups("g", AttributeColumn::Kind::Text);
  addRing(points, groups, "only", 5, 0, 0, 1);
  const GroupSeparation separation = GroupSeparation::measure(points, groups);
  // The silhouette compares a node's own group with the nearest other one; without another group
  // both it and `nearest` are empty rather than 0.
  EXPECT_FALSE(separation.silhouette);
  EXPECT_EQ(separation.groups.size(), 1u);
  EXPECT_FALSE(separation.groups[0].nearest);
}

// Above the exact limit a fixed sample stands for all nodes: the same value
// on every run, and still near 1 for groups far apart.
TEST(GroupSeparation, LargeLayoutsUseAFixedSample) {
  LayoutPoints points;
  AttributeColumn groups("g", AttributeColumn::Kind::Text);
  // Two rings of this size pass the limit by about 2000 nodes, whatever the limit is set to, so
  // the sampled path is taken.
  const std::size_t half = GroupSeparation::exactNodeLimit / 2 + 1000;
  addRing(points, groups, "a", half, 0, 0, 5);
  addRing(points, groups, "b", half, 0, 5000, 5);
  const GroupSeparation first = GroupSeparation::measure(points, groups);
  const GroupSeparation second = GroupSeparation::measure(points, groups);
  EXPECT_TRUE(first.sampled);
  EXPECT_EQ(first.silhouetteNodes, GroupSeparation::exactNodeLimit);
  ASSERT_TRUE(first.silhouette);
  EXPECT_GT(*first.silhouette, 0.99);
  // Compared without a tolerance on purpose: a sample drawn afresh for each call would be likely
  // to change the last digits.
  EXPECT_EQ(*first.silhouette, *second.silhouette);
  EXPECT_EQ(first.groups[0].size, half); // sizes count every node, not the sample
}

TEST(SharedPositions, EveryNodeOnOnePointSharesIt) {
  LayoutPoints points;
  // Seven points of two coordinates each, all at the origin.
  points.coordinates.assign(2 * 7, 0.0);
  const SharedPositions shared = SharedPositions::measure(points);
  EXPECT_EQ(shared.nodes, 7u);
  EXPECT_EQ(shared.positions, 1u);
  EXPECT_EQ(shared.largest, 7u);
  EXPECT_EQ(shared.largestAt, (std::vector<double>{0, 0}));
}

TEST(SharedPositions, CountsEachPileAndNothingForDistinctPoints) {
  LayoutPoints points;
  // Read in pairs: (1, 2), (3, 4), (1, 2), (5, 5), (3, 4), (3, 4), (9, 9). The lone points (5, 5)
  // and (9, 9) add to none of the counts.
  points.coordinates = {1, 2, 3, 4, 1, 2, 5, 5, 3, 4, 3, 4, 9, 9};
  const SharedPositions shared = SharedPositions::measure(points);
  EXPECT_EQ(shared.nodes, 5u); // (1, 2) twice and (3, 4) three times
  EXPECT_EQ(shared.positions, 2u);
  EXPECT_EQ(shared.largest, 3u);
  EXPECT_EQ(shared.largestAt, (std::vector<double>{3, 4}));
  // These three points share single coordinates but no whole position, so comparing only x or only
  // y would miscount them.
  points.coordinates = {0, 0, 0, 1, 1, 0};
  EXPECT_EQ(SharedPositions::measure(points).nodes, 0u);
}

TEST(EdgeLengthStatistics, KnownLengthsWithoutSelfLoops) {
  vlt::Graph graph;
  graph.addNodes(3);
  LayoutPoints points;
  // Node ids index the points: a is at (0, 0), b at (3, 0) and c at (3, 4).
  points.coordinates = {0, 0, 3, 0, 3, 4}; // sides 3, 4 and 5
  const vlt::node a(0), b(1), c(2);
  graph.addEdge(a, b);
  graph.addEdge(b, c);
  graph.addEdge(c, a);
  // Were this loop of length 0 included, the minimum would drop to 0 and the mean from 4 to 3.
  graph.addEdge(b, b);
  EdgeLengthStatistics lengths = EdgeLengthStatistics::measure(graph, points);
  EXPECT_EQ(lengths.count, 3u);
  EXPECT_EQ(lengths.selfLoops, 1u);
  EXPECT_DOUBLE_EQ(lengths.min, 3);
  EXPECT_DOUBLE_EQ(lengths.median, 4);
  EXPECT_DOUBLE_EQ(lengths.mean, 4);
  EXPECT_DOUBLE_EQ(lengths.max, 5);
  // It joins the same nodes as c-a and counts as an edge of its own: the sorted lengths 3, 4, 5, 5
  // give (4 + 5) / 2.
  graph.addEdge(a, c); // a fourth edge: the median is between 4 and 5
  lengths = EdgeLengthStatistics::measure(graph, points);
  EXPECT_DOUBLE_EQ(lengths.median, 4.5);
  // With no edges at all there is no length to take a median or mean of, and the count must come
  // back as 0.
  EXPECT_EQ(EdgeLengthStatistics::measure(vlt::Graph(), LayoutPoints()).count, 0u);
}

} // namespace
