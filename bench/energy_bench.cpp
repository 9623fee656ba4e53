// The layout report's energy: the error of the Barnes-Hut repulsion against
// the exact sum at several opening angles, on uniform and clustered layouts,
// and the time of LinLogEnergy::evaluate at 100k and 1M nodes (10M with
// --10m), on one thread and on all.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <vector>

#include "LinLogEnergy/BarnesHutTree.h"
#include "LinLogEnergy/LinLogEnergy.h"
#include "RandomScene.h"

namespace {

struct Points {
  unsigned dim;
  std::vector<double> positions, weights;
};

/// Uniform points in a square (cube), or Gaussian clusters of very different
/// sizes and spreads, with LinLog-like weights (degrees 1 to 20).
Points makePoints(unsigned n, unsigned dim, bool clustered, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  Points s{dim, {}, {}};
  const unsigned clusters = 40;
  std::vector<double> centre(clusters * 3), spread(clusters);
  for (unsigned c = 0; c < clusters; ++c) {
    for (unsigned k = 0; k < 3; ++k) centre[3 * c + k] = 1000 * unit(rng);
    spread[c] = std::pow(10.0, -1 + 2.5 * unit(rng));
  }
  std::normal_distribution<double> normal;
  for (unsigned i = 0; i < n; ++i) {
    const unsigned c = static_cast<unsigned>(unit(rng) * unit(rng) * clusters);
    for (unsigned k = 0; k < dim; ++k)
      s.positions.push_back(clustered ? centre[3 * c + k] + spread[c] * normal(rng)
                                      : 1000 * unit(rng));
    s.weights.push_back(1 + std::floor(20 * unit(rng) * unit(rng)));
  }
  return s;
}

/// sum_u w_u sum_b w_b ln |p_u - c_b| over the tree's points, in parallel parts.
double treeSum(const linlog::BarnesHutTree &tree, const Points &s, double theta) {
  const std::size_t n = tree.order().size(), part = 256;
  std::vector<double> partial((n + part - 1) / part);
  tbb::parallel_for(std::size_t{0}, partial.size(), [&](std::size_t c) {
    std::vector<double> rows(part);
    const auto begin = static_cast<std::uint32_t>(c * part);
    const auto end = static_cast<std::uint32_t>(std::min(n, (c + 1) * part));
    if (s.dim == 3)
      tree.energy<3>(begin, end, theta, 0, rows.data());
    else
      tree.energy<2>(begin, end, theta, 0, rows.data());
    double sum = 0;
    for (std::uint32_t i = begin; i < end; ++i) sum += s.weights[tree.order()[i]] * rows[i - begin];
    partial[c] = sum;
  });
  double sum = 0;
  for (double p : partial) sum += p;
  return sum;
}

void accuracy() {
  std::printf("repulsion sum, relative error against the exact sum (20k points)\n");
  std::printf("%-14s %10s %10s %10s %10s %10s\n", "layout", "0.25", "0.35", "0.5", "0.6", "0.7");
  for (unsigned dim : {2u, 3u})
    for (bool clustered : {false, true}) {
      const Points s = makePoints(20000, dim, clustered, 7 + dim);
      linlog::BarnesHutTree tree;
      tree.build(s.positions, s.weights, dim);
      const double exact = treeSum(tree, s, 0);
      std::printf("%-14s", (std::string(clustered ? "clustered " : "uniform ") +
                            (dim == 3 ? "3D" : "2D")).c_str());
      for (double theta : {0.25, 0.35, 0.5, 0.6, 0.7})
        std::printf(" %10.2e", std::fabs(treeSum(tree, s, theta) - exact) / std::fabs(exact));
      std::printf("\n");
    }
}

/// A clustered layout of a random graph, nodes numbered at random.
void clusteredLayout(RandomScene &scene) {
  const unsigned n = scene.graph.nodeCount();
  const Points s = makePoints(n, 2, true, 99);
  for (unsigned i = 0; i < n; ++i)
    scene.layout.setNodeValue(vlt::node(i), vlt::Coord(float(s.positions[2 * i]),
                                                       float(s.positions[2 * i + 1]), 0.0f));
}

void timing(unsigned n) {
  RandomScene scene(n);
  clusteredLayout(scene);
  for (unsigned threads : {1u, 0u}) {
    const auto start = std::chrono::steady_clock::now();
    const auto terms =
        linlog::LinLogEnergy::evaluate(scene.graph, scene.layout, nullptr, 1, 0, 0.05, false,
                                       threads);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("evaluate %9u nodes, %s: %8.3f s  energy %.9e\n", n,
                threads == 1 ? "1 thread   " : "all threads", seconds, terms.total());
  }
}

} // namespace

int main(int argc, char **argv) {
  const bool big = argc > 1 && std::strcmp(argv[1], "--10m") == 0;
  if (!big) accuracy();
  for (unsigned n : {100000u, 1000000u}) timing(n);
  if (big) timing(10000000u);
}
