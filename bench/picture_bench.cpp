// Time to draw a picture of a large laid-out graph: a planted partition whose
// groups sit as round clusters, written as PNG (and, with --svg, as SVG).
//   picture_bench [NODES [EDGES [OUTPUT.png]]]   (default 1000000 5000000)
// Prints the seconds of each step; the drawing time is what the tool adds
// after the layout for -o NAME.png.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <velto/LayoutProperty.h>

#include "BenchGraphs.h"
#include "GraphDocument.h"
#include "GraphWriter.h"

namespace {
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Each group a Gaussian cluster around a random centre, as LinLog draws them.
void clusteredLayout(const BenchGraph &g, unsigned groups, vlt::LayoutProperty &layout) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> place(0, 100);
  std::normal_distribution<double> spread(0, 1.5);
  std::vector<std::pair<double, double>> centres(groups);
  for (auto &centre : centres) centre = {place(rng), place(rng)};
  for (vlt::node n : g.graph.nodes()) {
    const auto &[cx, cy] = centres[std::size_t(g.group[n.id])];
    layout.setNodeValue(n, {float(cx + spread(rng)), float(cy + spread(rng)), 0});
  }
}
} // namespace

int main(int argc, char **argv) {
  const unsigned nodes = argc > 1 ? unsigned(std::stoul(argv[1])) : 1000000;
  const unsigned edges = argc > 2 ? unsigned(std::stoul(argv[2])) : 5000000;
  const std::string output = argc > 3 ? argv[3] : "picture_bench.png";
  const unsigned groups = std::max(1u, nodes / 10000);

  auto start = Clock::now();
  GraphDocument document;
  BenchGraph g;
  makePlantedPartition(g, nodes, edges, groups, 0.9, 1);
  for (unsigned i = 0; i < nodes; ++i) document.nodeFor(std::to_string(i));
  for (std::uint32_t e = 0; e < g.graph.edgeCount(); ++e) {
    const auto [u, v] = g.graph.edgeEnds(vlt::edge(e));
    document.graph.addEdge(u, v);
  }
  vlt::LayoutProperty layout(&document.graph);
  clusteredLayout(g, groups, layout);
  std::printf("graph: %u nodes, %u edges, %u groups, built in %.2f s\n", nodes, edges, groups,
              secondsSince(start));

  start = Clock::now();
  std::string error;
  const OutputFormat format = *outputFormatFromName(output);
  if (!writeGraphFile(output, format, document, layout, false, DrawOptions{}, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  std::printf("%s drawn and written in %.2f s\n", output.c_str(), secondsSince(start));
  return 0;
}
