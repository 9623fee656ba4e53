#pragma once
// Sparser coarse levels: light edges thinned by importance sampling.
#include <cstdint>
#include <vector>

#include "LevelGraph.h"

namespace linlog {

/// Thins the light edges of a coarse level so that it keeps about a given
/// number of arcs per node. A coarse level only shapes the start of the
/// next finer one, so its attraction need only be right on average: an
/// edge of weight w below a threshold t is kept with probability w / t and
/// then weighs t, so every edge's expected weight, and the level's expected
/// attraction at any positions, is what it was; edges of weight t or more
/// (the heavy ones, which hold clusters together) are kept exactly. Coarse
/// levels of graphs without locality otherwise keep nearly every arc of the
/// finest level on a few thousand nodes. Both arcs of an edge share one
/// decision, a hash of the edge's ends and a salt (the level), so the
/// result depends on the level alone, whatever the thread count. Node
/// weights, the repulsion, are untouched; every node keeps its heaviest
/// edge, and arcs of weight zero or below are kept as they are. O(n + m)
/// time, parallel over rows.
class ArcSampler {
public:
  /// Thins `level` to about `arcsPerNode` x nodes arcs (expected, within a
  /// few per cent below it), besides every node's heaviest edge and the
  /// arcs of weight zero or below; a level within that is left alone.
  /// Returns the threshold t (0 when nothing was thinned).
  static double thin(LevelGraph &level, std::uint64_t salt, double arcsPerNode);

  /// The threshold that keeps about `keep` arcs (expected) of `level`: the
  /// lower edge of a weight bucket of 1/16 of an octave, the lowest whose
  /// expected count stays within `keep`; 0 when every arc fits.
  static double threshold(const LevelGraph &level, double keep);

private:
  /// Whether the light edge {u, v} of weight `w` stays at threshold `t`:
  /// with probability w / t, by a hash of its ends and the salt.
  static bool sampled(std::uint32_t u, std::uint32_t v, float w, double t, std::uint64_t salt);
  /// Every node's neighbour of the largest positive edge weight (the lowest
  /// id of equal ones); UINT32_MAX for none.
  static std::vector<std::uint32_t> strongestNeighbours(const LevelGraph &level);
};

} // namespace linlog
