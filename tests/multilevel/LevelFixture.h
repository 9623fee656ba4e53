#pragma once
// Small levels of the multilevel hierarchy built from edge lists, for the
// tests of the pieces that work on one level.
#include <cstdint>
#include <numeric>
#include <vector>

#include <LinLogMultilevel/LevelGraph.h>

struct LevelEdge {
  std::uint32_t u, v;
  float weight;
};

/// A level of `nodes` nodes of weight 1, none fixed, with the edges given.
inline linlog::LevelGraph levelOf(std::uint32_t nodes, const std::vector<LevelEdge> &edges) {
  linlog::LevelGraph level;
  level.nodeWeight.assign(nodes, 1.0);
  level.fixed.assign(nodes, 0);
  std::vector<std::uint64_t> rowStart(std::size_t{nodes} + 1, 0);
  for (const LevelEdge &e : edges) ++rowStart[e.u + 1], ++rowStart[e.v + 1];
  std::partial_sum(rowStart.begin(), rowStart.end(), rowStart.begin());
  linlog::RawVector<linlog::LevelGraph::Arc> arcs(rowStart[nodes]);
  std::vector<std::uint64_t> fill(rowStart.begin(), rowStart.end() - 1);
  for (const LevelEdge &e : edges) {
    arcs[fill[e.u]++] = {e.v, e.weight};
    arcs[fill[e.v]++] = {e.u, e.weight};
  }
  level.setRows(rowStart, arcs);
  return level;
}
