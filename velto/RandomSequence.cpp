/*
 * Shares one lazily built generator, so draws by one caller advance it for the others.
 */
#include <velto/RandomSequence.h>

namespace vlt {

namespace {
// Both initialisers must agree, or the seed reported before seeding would mislead.
struct Sequence {
  std::uint64_t seed = 5489u;
  std::mt19937_64 engine{5489u};
};
Sequence &sequence() {
  static Sequence s;
  return s;
}
} // namespace

void setSeedOfRandomSequence(std::uint64_t seed) {
  sequence().seed = seed;
  sequence().engine.seed(seed);
}

std::uint64_t getSeedOfRandomSequence() { return sequence().seed; }

std::mt19937_64 &randomSequence() { return sequence().engine; }

} // namespace vlt
