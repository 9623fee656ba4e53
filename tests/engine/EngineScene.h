#pragma once
// A graph with a layout and a progress object, and a one-call run of the
// engine over it, shared by the engine tests.
#include <cstdint>
#include <random>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

#include "LinLogLayout/LinLogLayout.h"
#include "tests/engine/EngineArguments.h"
#include "tests/octree/OctTreeTestAccess.h" // cell access, and Coord printing for gtest

struct EngineScene {
  vlt::Graph graph;
  vlt::LayoutProperty layout{&graph, "layout"};
  vlt::SimplePluginProgress progress;

  vlt::node add(float x, float y, float z = 0) {
    const vlt::node n = graph.addNode();
    layout.setNodeValue(n, vlt::Coord(x, y, z));
    return n;
  }
  void link(unsigned a, unsigned b) { graph.addEdge(vlt::node(a), vlt::node(b)); }

  /// `count` nodes spread uniformly over [0, 1024) on each used axis (z 0 in
  /// 2D) and `edgesPerNode` * `count` random edges, the same for one seed.
  void addRandom(unsigned count, unsigned edgesPerNode, std::uint32_t seed, bool is3D = false) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coordinate(0.0f, 1024.0f);
    const unsigned first = graph.nodeCount();
    for (unsigned i = 0; i < count; ++i) {
      const float x = coordinate(rng), y = coordinate(rng);
      add(x, y, is3D ? coordinate(rng) : 0.0f);
    }
    std::uniform_int_distribution<unsigned> pick(first, first + count - 1);
    for (unsigned i = 0; i < edgesPerNode * count; ++i) {
      const unsigned a = pick(rng), b = pick(rng);
      link(a, b);
    }
  }

  std::vector<vlt::Coord> positions() const {
    std::vector<vlt::Coord> out;
    for (vlt::node n : graph.nodes()) out.push_back(layout.getNodeValue(n));
    return out;
  }

  /// Sets up an engine on this scene as the plugin would.
  bool setUp(LinLogLayout &engine, const EngineArguments &o) { return o.setUp(engine, layout); }

  /// One complete engine run: construction, setup, start.
  bool run(const EngineArguments &o) {
    LinLogLayout engine(&graph, &progress);
    return setUp(engine, o) && engine.startAlgo();
  }
};
