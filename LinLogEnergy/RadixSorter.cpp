#include "RadixSorter.h"

#include <algorithm>
#include <bit>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <utility>

namespace linlog {

namespace {

using Item = RadixSorter::Item;

// Bits of the digit that the parallel pass spreads by: enough runs to keep
// every thread busy and each run within a core's cache, few enough that the
// counts of one chunk stay in its first-level cache.
constexpr unsigned topBits = 11;
// Bits of a later digit: about a quarter of a pair per count, so that most
// runs end after it with one pair or few, between these bounds.
constexpr unsigned minDigitBits = 4;
constexpr unsigned maxDigitBits = 11;
// Runs of this many pairs or fewer are sorted by insertion.
constexpr std::size_t insertionItems = 16;
// Runs of more pairs than this sort their sub-runs as parallel tasks; fewer
// pairs than this in all skip the parallel pass.
constexpr std::size_t parallelItems = std::size_t{1} << 15;
// The parallel pass cuts the pairs into at most this many chunks of at
// least `chunkItems`.
constexpr std::size_t maxChunks = 64;
constexpr std::size_t chunkItems = 8192;

void insertionSort(Item *items, std::size_t n) {
  for (std::size_t i = 1; i < n; ++i) {
    const Item item = items[i];
    std::size_t j = i;
    for (; j > 0 && items[j - 1].key > item.key; --j) items[j] = items[j - 1];
    items[j] = item;
  }
}

// Sorts in[0, n) by the key's bits below `shift`, all pairs sharing the bits
// above; the result ends in `in`, or in `spare` when resultInSpare, and the
// other one is overwritten. Each digit is spread from one array into the
// other, so the runs alternate between them.
void sortRun(Item *in, Item *spare, std::size_t n, unsigned shift, bool resultInSpare) {
  for (;;) {
    if (n <= insertionItems || shift == 0) {
      Item *out = in;
      if (resultInSpare) out = std::copy(in, in + n, spare) - n;
      insertionSort(out, n);
      return;
    }
    const unsigned bits =
        std::min(shift, std::clamp(unsigned(std::bit_width(n)) - 2, minDigitBits, maxDigitBits));
    shift -= bits;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    const unsigned digits = 1u << bits;
    // Counts by digit at end[d + 1], then where each digit's pairs go, which
    // the moves leave at the end of each: end[d] .. end[d + 1] is digit d.
    std::uint32_t end[(1u << maxDigitBits) + 1];
    std::fill(end, end + digits + 1, 0);
    for (std::size_t i = 0; i < n; ++i) ++end[((in[i].key >> shift) & mask) + 1];
    // A digit that all pairs share moves nothing.
    if (std::find(end + 1, end + digits + 1, std::uint32_t(n)) != end + digits + 1) continue;
    for (unsigned d = 0; d < digits; ++d) end[d + 1] += end[d];
    for (std::size_t i = 0; i < n; ++i) spare[end[(in[i].key >> shift) & mask]++] = in[i];
    auto sortDigit = [&](unsigned d) {
      const std::uint32_t first = d > 0 ? end[d - 1] : 0;
      if (end[d] > first) sortRun(spare + first, in + first, end[d] - first, shift, !resultInSpare);
    };
    if (n > parallelItems)
      tbb::parallel_for(0u, digits, sortDigit);
    else
      for (unsigned d = 0; d < digits; ++d) sortDigit(d);
    return;
  }
}

} // namespace

void RadixSorter::sort(std::span<Item> items, unsigned keyBits) {
  const std::size_t n = items.size();
  if (n < 2) return;
  if (spare_.size() < n) spare_.resize(n);
  if (n <= parallelItems || keyBits <= topBits) {
    sortRun(items.data(), spare_.data(), n, keyBits, false);
    return;
  }
  const unsigned shift = keyBits - topBits;
  spreadByTopDigit(items, shift);
  tbb::parallel_for(tbb::blocked_range<unsigned>(0, 1u << topBits),
                    [&](const tbb::blocked_range<unsigned> &r) {
                      for (unsigned d = r.begin(); d < r.end(); ++d) {
                        const std::size_t first = runStart_[d], count = runStart_[d + 1] - first;
                        if (count > 0) sortRun(&spare_[first], &items[first], count, shift, true);
                      }
                    });
}

void RadixSorter::spreadByTopDigit(std::span<Item> items, unsigned shift) {
  // Each chunk counts its pairs by digit and then moves them to where its
  // share of each digit's run starts: every run keeps the order of the
  // pairs, whatever the chunks.
  const std::size_t n = items.size();
  const std::size_t chunks = std::clamp<std::size_t>(n / chunkItems, 1, maxChunks);
  const std::size_t chunkSize = (n + chunks - 1) / chunks;
  const unsigned digits = 1u << topBits;
  chunkCounts_.resize(chunks * digits);
  runStart_.resize(digits + 1);
  auto chunkRange = [&](std::size_t c) {
    return std::span<Item>(items).subspan(c * chunkSize,
                                          std::min(chunkSize, n - std::min(n, c * chunkSize)));
  };
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    std::uint32_t *count = &chunkCounts_[c * digits];
    std::fill(count, count + digits, 0);
    for (const Item &item : chunkRange(c)) ++count[item.key >> shift];
  });
  tbb::parallel_for(tbb::blocked_range<unsigned>(0, digits),
                    [&](const tbb::blocked_range<unsigned> &r) {
                      for (unsigned d = r.begin(); d < r.end(); ++d) {
                        std::uint32_t sum = 0;
                        for (std::size_t c = 0; c < chunks; ++c)
                          sum += std::exchange(chunkCounts_[c * digits + d], sum);
                        runStart_[d + 1] = sum;
                      }
                    });
  runStart_[0] = 0;
  for (unsigned d = 0; d < digits; ++d) runStart_[d + 1] += runStart_[d];
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    std::uint32_t *at = &chunkCounts_[c * digits];
    for (const Item &item : chunkRange(c)) {
      const std::size_t d = item.key >> shift;
      spare_[runStart_[d] + at[d]++] = item;
    }
  });
}

} // namespace linlog
