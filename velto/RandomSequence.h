#pragma once
// The host-wide random sequence behind "Random layout", seedable for
// reproducible runs.
#include <cstdint>
#include <random>

namespace vlt {

/// Sets the seed; every later use of the sequence starts again from it.
void setSeedOfRandomSequence(std::uint64_t seed);
/// The current seed (a fixed value until set).
std::uint64_t getSeedOfRandomSequence();
/// The host-wide generator.
std::mt19937_64 &randomSequence();

} // namespace vlt
