#pragma once
// A graph, its parameters and a run of "LinLog Multilevel" through the host's
// registry (the plugin library loaded once per test process), shared by the
// multilevel tests.
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutAlgorithm.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

/// The plugin, made by name from the registry; null if its library did not load.
std::unique_ptr<vlt::LayoutAlgorithm> makeMultilevel(vlt::PluginContext *context);
/// The loader's reason when the plugin library did not load, else "".
std::string multilevelLoadError();

struct MultilevelScene {
  vlt::Graph graph;
  vlt::LayoutProperty result{&graph, "result"};
  /// Edge weights a case made, dropped before the graph they belong to.
  std::unique_ptr<vlt::DoubleProperty> weights;
  vlt::DataSet parameters;
  vlt::SimplePluginProgress progress;

  void addNodes(unsigned count) { graph.addNodes(count); }
  void link(unsigned a, unsigned b) { graph.addEdge(vlt::node(a), vlt::node(b)); }
  /// A complete graph on the nodes first .. first + size - 1.
  void clique(unsigned first, unsigned size) {
    for (unsigned a = first; a < first + size; ++a)
      for (unsigned b = a + 1; b < first + size; ++b) link(a, b);
  }
  /// `count` new nodes and `edges` random edges among them, the same for one seed.
  void addRandom(unsigned count, unsigned edges, unsigned seed) {
    const unsigned first = graph.nodeCount();
    addNodes(count);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> pick(first, first + count - 1);
    for (unsigned i = 0; i < edges; ++i) link(pick(rng), pick(rng));
  }
  /// `groups` groups of `size` nodes, `inside` random edges within each and
  /// `between` random edges joining random groups.
  void addGroups(unsigned groups, unsigned size, unsigned inside, unsigned between, unsigned seed) {
    const unsigned first = graph.nodeCount();
    addNodes(groups * size);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> member(0, size - 1), group(0, groups - 1);
    for (unsigned g = 0; g < groups; ++g)
      for (unsigned i = 0; i < inside; ++i)
        link(first + g * size + member(rng), first + g * size + member(rng));
    for (unsigned i = 0; i < between; ++i)
      link(first + group(rng) * size + member(rng), first + group(rng) * size + member(rng));
  }
  /// A side x side grid.
  void addGrid(unsigned side) {
    const unsigned first = graph.nodeCount();
    addNodes(side * side);
    for (unsigned r = 0; r < side; ++r)
      for (unsigned c = 0; c < side; ++c) {
        if (c + 1 < side) link(first + r * side + c, first + r * side + c + 1);
        if (r + 1 < side) link(first + r * side + c, first + (r + 1) * side + c);
      }
  }

  std::vector<vlt::Coord> positions() const {
    return {result.nodeValues().begin(), result.nodeValues().end()};
  }

  /// One run with `parameters` (absent ones take their declared defaults)
  /// and the random seed 7; false if the plugin is missing or the run fails.
  bool run();
};
