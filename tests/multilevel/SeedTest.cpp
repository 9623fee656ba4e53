// The multilevel refinement's random choices follow the seed of its own run,
// as the context gives it, and a host that gives the seed it set for the
// random start gets the layouts it got before it gave one.
#include <gtest/gtest.h>

#include <optional>
#include <velto/RandomSequence.h>

#include "MultilevelScene.h"

namespace {

/// A run on four groups, the host-wide sequence (the random start) seeded
/// with `hostSeed` and the context given `contextSeed` when it has one.
std::vector<vlt::Coord> layoutOf(std::uint64_t hostSeed, std::optional<std::uint64_t> contextSeed,
                                 bool is3D) {
  MultilevelScene s;
  s.addGroups(4, 30, 90, 6, 5);
  s.parameters.set("3D layout", is3D);
  s.parameters.set("threads", 2u);
  vlt::AlgorithmContext context(&s.graph, &s.parameters, &s.progress, &s.result);
  context.seed = contextSeed;
  auto algorithm = makeMultilevel(&context);
  if (!algorithm) return {};
  vlt::setSeedOfRandomSequence(hostSeed);
  if (!algorithm->run()) return {};
  return s.positions();
}

TEST(MultilevelSeed, TheRunsSeedDecidesTheRefinement) {
  for (bool is3D : {false, true}) {
    const auto freshSequence = layoutOf(7, std::nullopt, is3D);
    ASSERT_FALSE(freshSequence.empty());
    EXPECT_EQ(layoutOf(7, 7, is3D), freshSequence) << "the seed given is the one set";
    // One start, two seeds of the run: the refinement's choices part.
    EXPECT_NE(layoutOf(7, 8, is3D), freshSequence) << is3D;
    EXPECT_EQ(layoutOf(7, 8, is3D), layoutOf(7, 8, is3D)) << is3D;
  }
}

} // namespace
