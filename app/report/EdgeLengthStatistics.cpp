/*
 * Walks the edges once, keeping the length of each one that joins two different nodes and counting
 * the self-loops, then derives the figures from that list without sorting it in full.
 */
#include "EdgeLengthStatistics.h"

#include <algorithm>
#include <cstdint>
#include <vector>

EdgeLengthStatistics EdgeLengthStatistics::measure(const vlt::Graph &graph,
                                                   const LayoutPoints &points) {
  EdgeLengthStatistics stats;
  std::vector<double> lengths;
  lengths.reserve(graph.edgeCount());
  double sum = 0;
  for (std::uint32_t id = 0; id < graph.edgeCount(); ++id) {
    const auto [u, v] = graph.edgeEnds(vlt::edge(id));
    if (u == v) {
      ++stats.selfLoops;
      continue;
    }
    lengths.push_back(points.distance(u.id, v.id));
    sum += lengths.back();
  }
  stats.count = lengths.size();
  if (lengths.empty()) return stats;
  const auto [low, high] = std::minmax_element(lengths.begin(), lengths.end());
  stats.min = *low;
  stats.max = *high;
  stats.mean = sum / double(lengths.size());
  // The median of an even count is the mean of the two middle lengths.
  const std::size_t middle = lengths.size() / 2;
  // Reorders the list, so the iterators from minmax_element must have been read by now. Lengths 4,
  // 1, 3, 2 put 3 at middle = 2; the largest before it is 2, so the median is 2.5.
  std::nth_element(lengths.begin(), lengths.begin() + middle, lengths.end());
  stats.median = lengths[middle];
  if (lengths.size() % 2 == 0)
    stats.median =
        (stats.median + *std::max_element(lengths.begin(), lengths.begin() + middle)) / 2;
  return stats;
}
