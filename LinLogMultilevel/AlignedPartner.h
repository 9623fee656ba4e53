#pragma once
// The matching's choice among equally heavy partners on meshes.
#include <cstdint>
#include <vector>

#include "LevelGraph.h"

namespace linlog {

/// On a mesh or a grid most of a node's neighbours are equally heavy, and
/// the first one by id makes clusters of varying orientation: pairs that
/// lie across and along, side by side, whose centres sit in a zig-zag. A
/// coarse edge counts its fine edges at the distance of those centres, so
/// such a level overrates the attraction of a flat sheet (by a fifth on a
/// 300 x 300 grid from clusters of eight nodes on) more than of a sheet
/// stretched along one direction, and rolls the sheet up. Among the equally
/// heavy free neighbours this takes the one that closes the most
/// parallelograms with pairs already matched next to it (u beside x, the
/// candidate beside x's partner): the pairs line up in rows of one
/// orientation, and the clusters of a grid stay rectangles of alternating
/// orientation, whose coarse attraction is the fine one (on a 300 x 300
/// grid within 1.5 % up to clusters of 64 nodes when it is numbered row by
/// row, of 16 when two rows are interleaved; beyond, domains of either
/// orientation grown from the border meet). O(degree^2 log degree) a node.
class AlignedPartner {
public:
  /// Whether `level` is sparse enough to be a mesh, where equal weights
  /// mean equal lengths; denser levels keep the first partner by id.
  static bool applies(const LevelGraph &level);

  /// The free neighbour of `u` to match it with: among those with the
  /// relative edge weight of `best` (the first of the heaviest by id), the
  /// first that closes the most parallelograms; `best` when none closes any.
  /// `taken[v]` says v is fixed or in a cluster already; `partner[x]` is
  /// x's partner in the matching so far, UINT32_MAX if none.
  static std::uint32_t choose(const LevelGraph &level, std::uint32_t u, std::uint32_t best,
                              const std::vector<std::uint8_t> &taken,
                              const std::vector<std::uint32_t> &partner);

  /// The relative weight w_uv / (W_u W_v) of the arc j of u, by which the
  /// matching ranks u's neighbours (w_uv when the weights' product is not positive).
  static double score(const LevelGraph &level, std::uint32_t u, std::uint64_t j) {
    const double product = level.nodeWeight[u] * level.nodeWeight[level.neighbour[j]];
    return product > 0 ? level.edgeWeight[j] / product : level.edgeWeight[j];
  }

private:
  /// Levels of at most this many arcs a node count as meshes (a grid has 4,
  /// a triangulated mesh 6, their coarse levels up to about 8; the planted
  /// partitions have 10 and more).
  static constexpr double meshArcsPerNode = 8;
  static bool adjacent(const LevelGraph &level, std::uint32_t a, std::uint32_t b);
};

} // namespace linlog
