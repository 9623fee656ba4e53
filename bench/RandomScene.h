#pragma once
// The benchmarks' graphs: n nodes at seeded uniform positions in [0, 1024)
// (z too in 3D) and about five random edges per node.
#include <cstdint>
#include <random>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

constexpr unsigned EDGES_PER_NODE = 5;

/// A random sparse graph with its start layout; `layout` starts as a copy.
struct RandomScene {
  vlt::Graph graph;
  vlt::LayoutProperty start{&graph, "start"};
  vlt::LayoutProperty layout{&graph, "layout"};
  bool is3D;

  explicit RandomScene(unsigned n, bool is3D = false, std::uint32_t seed = 20240611) : is3D(is3D) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coordinate(0.0f, 1024.0f);
    graph.reserve(n, EDGES_PER_NODE * n);
    graph.addNodes(n);
    for (vlt::node v : graph.nodes()) {
      const float x = coordinate(rng), y = coordinate(rng);
      start.setNodeValue(v, vlt::Coord(x, y, is3D ? coordinate(rng) : 0.0f));
    }
    std::uniform_int_distribution<unsigned> pick(0, n - 1);
    for (unsigned i = 0; i < EDGES_PER_NODE * n; ++i) {
      const unsigned a = pick(rng), b = pick(rng);
      graph.addEdge(vlt::node(a), vlt::node(b));
    }
    layout = start;
  }
};
