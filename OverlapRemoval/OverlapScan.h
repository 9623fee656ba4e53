#pragma once
// Every pair of discs or boxes that overlap, found with one grid per size class.
#include <utility>
#include <vector>

#include "DiscLayout.h"

namespace overlap {

/// A pair of node ids, the smaller first.
using NodePair = std::pair<unsigned, unsigned>;

/// Finds every pair of discs closer than the sum of their radii plus
/// `margin`, or of boxes closer than `margin` (pairs of two fixed nodes left
/// out: neither may move). Nodes are grouped by reach (DiscLayout::reach)
/// into classes a factor of two apart, each class hashed into a grid of
/// cells as wide as its largest square; a node looks up only the classes of
/// its own size and larger, a few cells each, so mixed sizes cost no more
/// than equal ones: O(n log n) for n nodes plus the pairs found, split over
/// the threads of the calling arena. The pairs come out sorted.
class OverlapScan {
public:
  OverlapScan(const DiscLayout &discs, double margin);
  std::vector<NodePair> pairs() const;
  /// How many pairs there are, without sorting them.
  std::size_t count() const;

private:
  struct SizeClass {
    double cell = 0;  ///< cell side: the largest reach of the class, twice
    double reach = 0; ///< the largest reach plus half the margin
    std::vector<std::pair<unsigned long long, unsigned>> byCell; ///< (cell key, node), sorted
  };
  unsigned long long cellKey(long long cx, long long cy) const;
  long long cellOf(double v, double origin, double cell) const;
  void findFor(unsigned i, std::vector<NodePair> &found) const;
  /// The pairs of each chunk of discs, found in parallel.
  std::vector<std::vector<NodePair>> pairsPerChunk() const;
  /// The pair test; `reachI` is i's reach plus half the margin.
  bool overlap(unsigned i, unsigned j, double reachI) const;

  const DiscLayout &discs_;
  double halfMargin_;
  double minX_ = 0, minY_ = 0;
  std::vector<unsigned> classOf_;
  std::vector<SizeClass> classes_;
};

} // namespace overlap
