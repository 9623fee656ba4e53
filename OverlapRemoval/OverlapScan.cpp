/*
 * Finds the overlapping pairs of discs or boxes through one grid per size class instead of testing
 * every node against every other. The constructor puts the nodes into classes by reach and sorts
 * each class by grid cell; findFor() looks a node up in its own class and the larger ones, and
 * pairsPerChunk() does so for blocks of ids in parallel, for pairs() and count() to gather. The
 * grids are not updated when nodes move, so OverlapRemover builds a new scan for each query.
 */
#include "OverlapScan.h"

#include <algorithm>
#include <cmath>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

namespace overlap {

namespace {

// Cells per axis stay below 2^31, so that a key holds both indices; a disc
// far smaller than the drawing then shares its cell with more neighbours.
constexpr double maxCellsPerAxis = 2147483647.0;
constexpr unsigned chunkSize = 1024;

} // namespace

OverlapScan::OverlapScan(const DiscLayout &discs, double margin)
    : discs_(discs), halfMargin_(margin / 2) {
  const unsigned n = discs.size();
  classOf_.assign(n, 0);
  if (n == 0) return;
  double maxX = -INFINITY, maxY = -INFINITY, smallest = INFINITY, largest = 0;
  minX_ = INFINITY;
  minY_ = INFINITY;
  for (unsigned i = 0; i < n; ++i) {
    minX_ = std::min(minX_, discs.x[i]);
    minY_ = std::min(minY_, discs.y[i]);
    maxX = std::max(maxX, discs.x[i]);
    maxY = std::max(maxY, discs.y[i]);
    const double reach = discs.reach(i) + halfMargin_;
    if (reach > 0) smallest = std::min(smallest, reach);
    largest = std::max(largest, reach);
  }
  if (largest == 0) return; // points without extent never overlap
  const double side = std::max(maxX - minX_, maxY - minY_);
  const double floorReach = std::max(smallest, side / maxCellsPerAxis);
  // Class c above 0 holds reaches above 2^(c-1) and up to 2^c times `floorReach`. With a floor of
  // 1 and a largest reach of 10, log2 gives 3.3, so there are 5 classes, and a reach of 3 falls
  // into class 2.
  const unsigned count =
      1 + static_cast<unsigned>(std::max(0.0, std::ceil(std::log2(largest / floorReach))));
  classes_.resize(count);
  for (unsigned i = 0; i < n; ++i) {
    const double reach = std::max(discs.reach(i) + halfMargin_, floorReach);
    const unsigned c = std::min(
        count - 1, static_cast<unsigned>(std::max(0.0, std::ceil(std::log2(reach / floorReach)))));
    classOf_[i] = c;
    classes_[c].reach = std::max(classes_[c].reach, reach);
  }
  // Twice the largest reach of the class, so that a search from a node no larger than that covers
  // about three cells per axis.
  for (SizeClass &c : classes_) c.cell = 2 * c.reach;
  for (unsigned i = 0; i < n; ++i) {
    SizeClass &c = classes_[classOf_[i]];
    c.byCell.push_back(
        {cellKey(cellOf(discs.x[i], minX_, c.cell), cellOf(discs.y[i], minY_, c.cell)), i});
  }
  for (SizeClass &c : classes_) tbb::parallel_sort(c.byCell.begin(), c.byCell.end());
}

// With the row in the high half, sorted keys run row by row, and neighbouring cells of one row
// form one contiguous run, which findFor() walks. Cell (3, 2) gets 2 * 2^32 + 3. Both indices must
// be non-negative, which the clamp in cellOf() ensures.
unsigned long long OverlapScan::cellKey(long long cx, long long cy) const {
  return (static_cast<unsigned long long>(cy) << 32) | static_cast<unsigned long long>(cx);
}

long long OverlapScan::cellOf(double v, double origin, double cell) const {
  return std::clamp(static_cast<long long>(std::floor((v - origin) / cell)), 0LL,
                    static_cast<long long>(maxCellsPerAxis));
}

// Node i against its own class (later ids only) and every larger class.
void OverlapScan::findFor(unsigned i, std::vector<NodePair> &found) const {
  const double xi = discs_.x[i], yi = discs_.y[i];
  const double reachI = discs_.reach(i) + halfMargin_;
  for (unsigned c = classOf_[i]; c < classes_.size(); ++c) {
    const SizeClass &sc = classes_[c];
    // No node gave an empty class its reach, so its cell size must not become the divisor in
    // cellOf().
    if (sc.byCell.empty()) continue;
    const double span = reachI + sc.reach;
    const long long x0 = cellOf(xi - span, minX_, sc.cell), x1 = cellOf(xi + span, minX_, sc.cell);
    const long long y0 = cellOf(yi - span, minY_, sc.cell), y1 = cellOf(yi + span, minY_, sc.cell);
    for (long long cy = y0; cy <= y1; ++cy) {
      auto it = std::lower_bound(sc.byCell.begin(), sc.byCell.end(),
                                 std::pair<unsigned long long, unsigned>{cellKey(x0, cy), 0});
      const unsigned long long last = cellKey(x1, cy);
      for (; it != sc.byCell.end() && it->first <= last; ++it) {
        const unsigned j = it->second;
        // Nodes of one class find each other from both sides, so the lower id reports the pair;
        // across classes the search goes upward only, which also gives each pair once.
        if (j == i || (c == classOf_[i] && j < i)) continue;
        // Two fixed nodes cannot be parted, so their overlap is neither listed nor counted.
        if (discs_.fixed[i] && discs_.fixed[j]) continue;
        if (overlap(i, j, reachI)) found.push_back({std::min(i, j), std::max(i, j)});
      }
    }
  }
}

// `reachI` already holds half the margin. The comparison is strict: radii 1 and 2 with margin 1
// give a reach of 4, and discs exactly 4 apart do not overlap.
bool OverlapScan::overlap(unsigned i, unsigned j, double reachI) const {
  if (discs_.boxes()) return discs_.overlap(i, j, 2 * halfMargin_);
  const double dx = discs_.x[j] - discs_.x[i], dy = discs_.y[j] - discs_.y[i];
  const double reach = reachI + discs_.radius[j] + halfMargin_;
  return dx * dx + dy * dy < reach * reach;
}

std::vector<std::vector<NodePair>> OverlapScan::pairsPerChunk() const {
  const unsigned n = discs_.size();
  // Without classes (no nodes, or none with extent) there is nothing to search. Otherwise the
  // division rounds up: 2500 nodes make 3 chunks, the last of 452. Each task fills its own vector,
  // so no lock is needed.
  const unsigned chunks = classes_.empty() ? 0 : (n + chunkSize - 1) / chunkSize;
  std::vector<std::vector<NodePair>> perChunk(chunks);
  tbb::parallel_for(0u, chunks, [&](unsigned k) {
    for (unsigned i = k * chunkSize; i < std::min(n, (k + 1) * chunkSize); ++i)
      findFor(i, perChunk[k]);
  });
  return perChunk;
}

// Callers depend on the ascending order: OverlapRemover merges this list by std::set_union, which
// needs sorted input, and parts pairs in this sequence.
std::vector<NodePair> OverlapScan::pairs() const {
  std::vector<NodePair> all;
  for (const auto &chunk : pairsPerChunk()) all.insert(all.end(), chunk.begin(), chunk.end());
  // Every pair once: the order is total, so the parallel sort gives one result.
  tbb::parallel_sort(all.begin(), all.end());
  return all;
}

std::size_t OverlapScan::count() const {
  std::size_t total = 0;
  for (const auto &chunk : pairsPerChunk()) total += chunk.size();
  return total;
}

} // namespace overlap
