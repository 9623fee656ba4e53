// The radix sorter orders (key, index) pairs as a stable sort by key does,
// whatever the keys' spread and width and whatever the thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <tbb/task_arena.h>
#include <vector>

#include "LinLogEnergy/RadixSorter.h"

namespace {

using linlog::RadixSorter;
using Item = RadixSorter::Item;

// Pairs numbered in order, keyed by key(i, rng).
std::vector<Item>
makeItems(std::size_t count,
          const std::function<std::uint64_t(std::size_t, std::mt19937_64 &)> &key) {
  std::mt19937_64 rng(count);
  std::vector<Item> items(count);
  for (std::size_t i = 0; i < count; ++i) items[i] = {key(i, rng), static_cast<std::uint32_t>(i)};
  return items;
}

// The high bits of the keys that differ only in their low bits.
constexpr std::uint64_t sharedHighBits = std::uint64_t{0xabc} << 52;

// Random keys below 2^bits.
auto randomBits(unsigned bits) {
  return [bits](std::size_t, std::mt19937_64 &rng) {
    const std::uint64_t key = rng();
    return bits == 64 ? key : key & ((std::uint64_t{1} << bits) - 1);
  };
}

TEST(RadixSorter, SortsAsAStableSortByKey) {
  struct Case {
    std::string name;
    std::size_t count;
    unsigned keyBits;
    std::function<std::uint64_t(std::size_t, std::mt19937_64 &)> key;
  };
  // Sizes on both sides of the insertion sort's runs and of the parallel
  // pass; few distinct keys, so that equal keys must keep their order.
  const std::vector<Case> cases = {
      {"empty", 0, 64, randomBits(64)},
      {"one item", 1, 64, randomBits(64)},
      {"all equal keys", 50000, 64, [](std::size_t, std::mt19937_64 &) { return 0x5a5aull; }},
      {"all equal keys, many", 200000, 63,
       [](std::size_t, std::mt19937_64 &) { return sharedHighBits >> 1; }},
      {"only the low bits differ", 5000, 64,
       [](std::size_t, std::mt19937_64 &rng) { return sharedHighBits | (rng() & 0xff); }},
      {"only the low bits differ, many", 200000, 64,
       [](std::size_t, std::mt19937_64 &rng) { return sharedHighBits | (rng() & 0xfff); }},
      {"few distinct keys", 3000, 64,
       [](std::size_t, std::mt19937_64 &rng) { return (rng() % 5) << 40; }},
      {"descending", 100000, 64,
       [](std::size_t i, std::mt19937_64 &) { return ~std::uint64_t{i}; }},
      {"random 64 bits", 20, 64, randomBits(64)},
      {"random 64 bits, many", 300000, 64, randomBits(64)},
      {"random 63 bits, many", 300000, 63, randomBits(63)},
      {"random 10 bits", 1000, 10, randomBits(10)},
      {"random 10 bits, many", 100000, 10, randomBits(10)},
      {"random 21 bits, many", 100000, 21, randomBits(21)},
      {"random 42 bits", 40000, 42, randomBits(42)},
  };
  RadixSorter sorter;
  for (const Case &c : cases)
    for (int threads : {1, 4}) {
      SCOPED_TRACE(c.name + ", " + std::to_string(threads) + " threads");
      std::vector<Item> items = makeItems(c.count, c.key);
      std::vector<Item> expected = items;
      std::stable_sort(expected.begin(), expected.end(),
                       [](const Item &a, const Item &b) { return a.key < b.key; });
      tbb::task_arena(threads).execute([&] { sorter.sort(items, c.keyBits); });
      ASSERT_EQ(items.size(), expected.size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        ASSERT_EQ(items[i].key, expected[i].key) << "at " << i;
        ASSERT_EQ(items[i].index, expected[i].index) << "at " << i;
      }
    }
}

} // namespace
