#pragma once
// Random numbers that are functions of their arguments.
#include <cstdint>

namespace linlog {

/// SplitMix64's finaliser: 64 well-mixed bits from any 64 bits, so that a
/// random choice depends on what it is about (a node, an edge, a level),
/// never on the order in which threads make it.
inline std::uint64_t splitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

/// A number in [0, 1) from the top 53 bits of `bits`.
inline double unitInterval(std::uint64_t bits) {
  return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

/// A number in [-1, 1) that depends only on its arguments (a seed, a
/// level, a node and an axis), never on the order in which threads ask for it.
inline double seededUnit(std::uint64_t seed, std::uint64_t level, std::uint64_t node,
                         unsigned axis) {
  const std::uint64_t bits =
      splitMix(seed ^ splitMix(level * 0x100000001b3ULL + axis) ^ splitMix(node + 0x51ed27ULL));
  return static_cast<double>(bits >> 11) * 0x1.0p-52 - 1.0;
}

} // namespace linlog
