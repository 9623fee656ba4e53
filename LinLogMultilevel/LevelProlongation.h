#pragma once
// Where the nodes of a level start, from the layout of the next coarser one.
#include <cstdint>
#include <vector>

#include "LevelGraph.h"

namespace linlog {

/// Places the nodes of a finer level from the positions of its clusters.
/// A node alone in its cluster takes the cluster's place. The members of a
/// larger cluster start a seeded offset of a tenth of the coarse level's
/// mean edge length away from it, and one of few arcs (at most
/// `followedDegree`) moves on by the weighted mean of its neighbours'
/// clusters' places less its own: a leaf starts beside its hub, a chain
/// along its path, instead of on top of the cluster it was merged into. A
/// node of many arcs stays near its cluster, where the mean would pull it
/// towards the other groups it has a few edges into. Fixed nodes keep their
/// start. O(n + m), parallel over nodes, the same result on any number of
/// threads.
class LevelProlongation {
public:
  /// Nodes of at most this many arcs follow their neighbours.
  static constexpr std::uint64_t followedDegree = 4;

  /// The levels and what the placement depends on besides the positions.
  struct Levels {
    const LevelGraph &fine;
    const LevelGraph &coarse;
    /// parent[u]: the node of `coarse` that holds node u of `fine`.
    const std::vector<std::uint32_t> &parent;
    /// The start positions of `fine`, which its fixed nodes keep.
    const std::vector<double> &fineStart;
    unsigned dim;
    std::uint64_t seed;
    /// The index of `fine` in the hierarchy, for the seeded offsets.
    std::uint64_t level;
  };

  /// Sets `fine` (x[u * dim + k]) from the coarse positions `coarse`.
  static void place(const Levels &levels, const std::vector<double> &coarse,
                    std::vector<double> &fine);

  /// A tenth of the mean edge length at `pos` (of the box's side over the
  /// square root of the node count without edges; 1 when neither is positive).
  static double offsetRadius(const LevelGraph &level, const std::vector<double> &pos,
                             unsigned dim);
};

} // namespace linlog
