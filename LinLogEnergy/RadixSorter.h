#pragma once
// A stable, parallel radix sort of (key, index) pairs by key.
#include <cstdint>
#include <span>
#include <vector>

namespace linlog {

/// Sorts (key, index) pairs by key, keeping pairs of equal keys in the order
/// they come: sorting pairs given in index order thus gives the same order as
/// sorting them by (key, index), for any thread count.
///
/// Most significant digit first: one parallel pass spreads the pairs by the
/// key's top bits, then each run is sorted on its own, 8 bits at a time, and
/// a run of a few pairs by insertion. A digit that every pair of a run shares
/// costs one count and no move, and a run stops at the digit that separates
/// its pairs, so keys that differ only in their low bits cost no extra pass.
/// O(n) for keys spread like points in space; keeps its buffers from one
/// sort to the next (16 bytes per pair). Runs in the caller's task arena.
class RadixSorter {
public:
  /// One pair: the sort key and what it belongs to.
  struct Item {
    std::uint64_t key;
    std::uint32_t index;
  };

  /// Sorts items stably by key; every key is below 2^keyBits (keyBits <= 64).
  void sort(std::span<Item> items, unsigned keyBits);

private:
  void spreadByTopDigit(std::span<Item> items, unsigned shift);

  std::vector<Item> spare_;
  /// Per chunk of items, the pairs of each top digit, then where they go.
  std::vector<std::uint32_t> chunkCounts_;
  /// Where the run of each top digit starts in the sorted items, and the end.
  std::vector<std::uint32_t> runStart_;
};

} // namespace linlog
