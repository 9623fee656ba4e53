/*
 * Sorts node indices by their coordinates, so that nodes on one point become neighbours, then
 * walks the runs of equal positions once to count them.
 */
#include "SharedPositions.h"

#include <algorithm>
#include <numeric>

SharedPositions SharedPositions::measure(const LayoutPoints &points) {
  const std::size_t n = points.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  const auto less = [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(points.at(a), points.at(a) + points.dim, points.at(b),
                                        points.at(b) + points.dim);
  };
  const auto same = [&](std::size_t a, std::size_t b) {
    return std::equal(points.at(a), points.at(a) + points.dim, points.at(b));
  };
  std::sort(order.begin(), order.end(), less);
  SharedPositions shared;
  // [first, last) is one run of equal positions: sorted points A A B C C C give runs of 2, 1 and
  // 3, so nodes is 5, positions 2 and largest 3.
  for (std::size_t first = 0, last = 0; first < n; first = last) {
    for (last = first + 1; last < n && same(order[first], order[last]);) ++last;
    const std::size_t count = last - first;
    if (count < 2) continue;
    shared.nodes += count;
    ++shared.positions;
    // Strictly greater, so of equally large piles the lexicographically first one is reported.
    if (count > shared.largest) {
      shared.largest = count;
      shared.largestAt.assign(points.at(order[first]), points.at(order[first]) + points.dim);
    }
  }
  return shared;
}
