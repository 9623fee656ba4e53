// Two 10-node cliques joined by one edge, laid out by the LinLog engine from a
// seeded random start: the clusters end far apart compared with their edges.
#include <cmath>
#include <cstdio>
#include <random>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

#include "LinLogLayout/LinLogLayout.h"

// Fills one layout property with random starting positions, hands it to the engine, then reads the
// result back from that same property to print each node and two figures to compare.
int main() {
  constexpr unsigned CLIQUE = 10;
  vlt::Graph graph;
  graph.addNodes(2 * CLIQUE);
  // Starting j at i + 1 adds each pair once and no self-loops: 45 edges per clique, 91 with the
  // bridge below.
  for (unsigned c = 0; c < 2; ++c)
    for (unsigned i = 0; i < CLIQUE; ++i)
      for (unsigned j = i + 1; j < CLIQUE; ++j)
        graph.addEdge(vlt::node(c * CLIQUE + i), vlt::node(c * CLIQUE + j));
  graph.addEdge(vlt::node(0), vlt::node(CLIQUE));

  vlt::LayoutProperty layout(&graph, "viewLayout");
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> uniform(0.0f, 100.0f);
  for (vlt::node n : graph.nodes())
    layout.setNodeValue(n, vlt::Coord(uniform(rng), uniform(rng), 0));

  vlt::SimplePluginProgress progress;
  LinLogLayout engine(&graph, &progress);
  // The || stops at the first failure, so startAlgo runs only after initAlgo has succeeded.
  if (!engine.initAlgo(&layout, nullptr, 1.0, 0.0, 0.05, 100, false, false, nullptr) ||
      !engine.startAlgo()) {
    std::fprintf(stderr, "layout failed\n");
    return 1;
  }

  double centre[2][2] = {{0, 0}, {0, 0}};
  for (vlt::node n : graph.nodes()) {
    const vlt::Coord &p = layout.getNodeValue(n);
    std::printf("node %2u  %10.4f %10.4f\n", n.id, p.x(), p.y());
    // Integer division picks the clique: ids 0 to 9 give 0, 10 to 19 give 1. Summing p / CLIQUE
    // yields the mean directly.
    centre[n.id / CLIQUE][0] += p.x() / CLIQUE;
    centre[n.id / CLIQUE][1] += p.y() / CLIQUE;
  }
  double edgeSum = 0;
  for (unsigned e = 0; e < graph.edgeCount(); ++e) {
    auto [s, t] = graph.edgeEnds(vlt::edge(e));
    // The bridge counts here too, as one of the 91 edges averaged.
    edgeSum += (layout.getNodeValue(s) - layout.getNodeValue(t)).norm();
  }
  const double dx = centre[0][0] - centre[1][0], dy = centre[0][1] - centre[1][1];
  std::printf("distance between cluster centres: %.4f\n", std::sqrt(dx * dx + dy * dy));
  std::printf("mean edge length:                 %.4f\n", edgeSum / graph.edgeCount());
  return 0;
}
