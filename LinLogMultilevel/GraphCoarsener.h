#pragma once
// One coarsening step of the multilevel hierarchy.
#include <cstdint>
#include <vector>

#include "LevelGraph.h"

namespace linlog {

/// A coarser level and where each node of the finer one went.
struct Coarsening {
  LevelGraph coarse;
  /// parent[u] is the coarse node that holds fine node u.
  std::vector<std::uint32_t> parent;
};

/// Merges nodes of a level into clusters whose weights and edge weights are
/// the sums of their members', so that the coarse energy approximates the
/// fine one. First every degree-1 node joins its neighbour (a hub and all
/// its leaves become one node, so hub-and-spoke graphs shrink fast), then a
/// heavy-edge matching pairs the rest, lightest nodes first, each with the
/// neighbour of the largest edge weight relative to both node weights (so
/// clusters grow evenly; on meshes, among equal ones, the neighbour that
/// lines up with the pairs beside it: AlignedPartner), when many nodes are left unmatched, each
/// joins the cluster of its neighbour of the largest such weight (so graphs with heavy tails keep
/// shrinking), and nodes left without any edge are paired with one another. Fixed nodes are never
/// merged. Deterministic: the result depends only on the level. O(n log n + m).
class GraphCoarsener {
public:
  static Coarsening coarsen(const LevelGraph &fine);

private:
  static constexpr std::uint32_t none = UINT32_MAX;
  /// Unmatched nodes join a neighbour's cluster when they are at least this share of the level.
  static constexpr double attachShare = 0.2;
  static void mergeLeaves(const LevelGraph &fine, std::vector<std::uint32_t> &representative);
  static void matchHeavyEdges(const LevelGraph &fine, std::vector<std::uint32_t> &representative);
  static void attachUnmatched(const LevelGraph &fine, std::vector<std::uint32_t> &representative);
  /// The neighbour v of `u` with the largest relative edge weight w_uv / (W_u W_v) of those
  /// `eligible(v)` says may join it; `none` if there is no such one.
  template <class Eligible>
  static std::uint32_t heaviestNeighbour(const LevelGraph &fine, std::uint32_t u,
                                         Eligible eligible);
  static void pairEdgeless(const LevelGraph &fine, std::vector<std::uint32_t> &representative);
  static LevelGraph buildCoarse(const LevelGraph &fine, const std::vector<std::uint32_t> &parent,
                                std::uint32_t coarseCount);
};

} // namespace linlog
