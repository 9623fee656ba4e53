#pragma once
// The graphs of the multilevel benchmark: generated ones and real networks.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include <velto/Graph.h>

/// A graph and, for planted partitions and labelled files, each node's group;
/// for meshes and cycles the graph's own geometry (x, y of every node).
struct BenchGraph {
  vlt::Graph graph;
  std::vector<int> group;       // empty when the graph has no groups
  std::vector<double> geometry; // empty when the graph has no geometry of its own
};

/// A planted partition: `groups` groups of equal size, `edges` edges of which
/// a share `inside` join two nodes of one group (both ends uniform in it) and
/// the rest two nodes of different groups. No self-loops.
inline void makePlantedPartition(BenchGraph &g, unsigned nodes, unsigned edges, unsigned groups,
                                 double inside, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  g.graph.addNodes(nodes);
  g.graph.reserve(0, edges);
  g.group.resize(nodes);
  const unsigned size = nodes / groups;
  for (unsigned u = 0; u < nodes; ++u)
    g.group[u] = static_cast<int>(std::min(u / size, groups - 1));
  std::uniform_int_distribution<unsigned> any(0, nodes - 1);
  std::uniform_real_distribution<double> coin(0, 1);
  for (unsigned e = 0; e < edges;) {
    const unsigned u = any(rng);
    unsigned v = 0;
    if (coin(rng) < inside) {
      const unsigned first = static_cast<unsigned>(g.group[u]) * size;
      const unsigned last = g.group[u] == static_cast<int>(groups - 1) ? nodes : first + size;
      v = first + static_cast<unsigned>(rng() % (last - first));
    } else {
      do v = any(rng);
      while (g.group[v] == g.group[u]);
    }
    if (u == v) continue;
    g.graph.addEdge(vlt::node(u), vlt::node(v));
    ++e;
  }
}

/// Preferential attachment: every new node links to `links` earlier nodes,
/// each picked with a chance proportional to its degree, so a few hubs
/// gather many edges (degrees follow a power law).
inline void makePowerLaw(BenchGraph &g, unsigned nodes, unsigned links, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  g.graph.addNodes(nodes);
  std::vector<unsigned> ends; // every edge end so far: a uniform pick is degree-proportional
  ends.reserve(2ull * nodes * links);
  for (unsigned u = 1; u < nodes; ++u)
    for (unsigned l = 0; l < links && l < u; ++l) {
      const unsigned v = ends.empty() ? 0 : ends[rng() % ends.size()];
      if (v == u) continue;
      g.graph.addEdge(vlt::node(u), vlt::node(v));
      ends.push_back(u);
      ends.push_back(v);
    }
}

/// A side x side grid, each node joined to its right and lower neighbours,
/// and with `diagonals` to its lower right one too (a triangulated mesh).
inline void makeGrid(BenchGraph &g, unsigned side, bool diagonals = false) {
  g.graph.addNodes(side * side);
  g.geometry.resize(2 * std::size_t{side} * side);
  for (unsigned r = 0; r < side; ++r)
    for (unsigned c = 0; c < side; ++c) {
      const unsigned u = r * side + c;
      g.geometry[2 * std::size_t{u}] = c;
      g.geometry[2 * std::size_t{u} + 1] = r;
      if (c + 1 < side) g.graph.addEdge(vlt::node(u), vlt::node(u + 1));
      if (r + 1 < side) g.graph.addEdge(vlt::node(u), vlt::node(u + side));
      if (diagonals && c + 1 < side && r + 1 < side)
        g.graph.addEdge(vlt::node(u), vlt::node(u + side + 1));
    }
}

/// A cycle of `nodes` nodes, its geometry a circle of unit edge length.
inline void makeCycle(BenchGraph &g, unsigned nodes) {
  g.graph.addNodes(nodes);
  g.geometry.resize(2 * std::size_t{nodes});
  const double radius = 0.5 / std::sin(3.141592653589793 / nodes);
  for (unsigned u = 0; u < nodes; ++u) {
    const double angle = 2 * 3.141592653589793 * u / nodes;
    g.geometry[2 * std::size_t{u}] = radius * std::cos(angle);
    g.geometry[2 * std::size_t{u} + 1] = radius * std::sin(angle);
    g.graph.addEdge(vlt::node(u), vlt::node((u + 1) % nodes));
  }
}
