// One iteration of the exact minimiser on seeded random graphs, timed per
// repulsion term against a floor: a plain loop over contiguous float arrays
// summing w_v * ln(distance) over all other nodes.
//
// A term is one node v visited by a repulsion energy or repulsion direction
// sum. The count comes from replaying the same iteration through the engine's
// own step-length search with a model that counts as it delegates, so the
// timed engine is the normal build.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

#include "LinLogLayout/LinLogLayout.h"
#include "LinLogLayout/LinLogLayoutInternals.h"
#include "RandomScene.h"

namespace {

using Access = LinLogLayoutInternals;
using Clock = std::chrono::steady_clock;

// Delegates to the exact model and counts the nodes each repulsion sum visits:
// every other node of non-zero weight, when the node itself has weight.
struct CountingModel {
  const LinLogLayout &engine;
  const vlt::DoubleProperty &weights;
  std::uint64_t weighted;
  std::uint64_t terms = 0;

  std::uint64_t others(vlt::node u) const {
    return weights.getNodeValue(u) == 0 ? 0 : weighted - 1;
  }
  double energy(vlt::node u) {
    terms += others(u);
    return Access::energy(engine, u);
  }
  void direction(vlt::node u, double *dir) {
    terms += others(u);
    Access::direction(engine, u, dir);
  }
  void leave(vlt::node, const vlt::Coord &) {}
  void enter(vlt::node, const vlt::Coord &) {}
};

std::unique_ptr<LinLogLayout> setUp(RandomScene &s, vlt::PluginProgress &progress) {
  auto engine = std::make_unique<LinLogLayout>(&s.graph, &progress);
  engine->initAlgo(&s.layout, nullptr, 1.0, 0.0, 0.05, 1, false, false, nullptr);
  return engine;
}

/// Repulsion terms of one exact iteration from the scene's start layout.
std::uint64_t countTerms(RandomScene &s) {
  s.layout = s.start;
  vlt::SimplePluginProgress progress;
  const std::unique_ptr<LinLogLayout> engine = setUp(s, progress);
  const vlt::DoubleProperty &weights = *Access::weights(*engine);
  std::uint64_t weighted = 0;
  for (vlt::node v : s.graph.nodes()) weighted += weights.getNodeValue(v) != 0;
  CountingModel model{*engine, weights, weighted};
  Access::initEnergyFactors(*engine);
  Access::computeBaryCenter(*engine);
  for (vlt::node u : s.graph.nodes()) Access::searchNodeStep(*engine, u, model);
  return model.terms;
}

struct FloorArrays {
  std::vector<float> x, y, w;
  explicit FloorArrays(const RandomScene &s) {
    for (vlt::node v : s.graph.nodes()) {
      const vlt::Coord &p = s.start.getNodeValue(v);
      x.push_back(p.x());
      y.push_back(p.y());
      w.push_back(static_cast<float>(s.graph.degree(v)));
    }
  }
};

// Sum over v != u of w_v * ln(distance(u, v)), for every u.
double floorPass(const FloorArrays &a) {
  const std::size_t n = a.x.size();
  double total = 0;
  for (std::size_t u = 0; u < n; ++u) {
    const double ux = a.x[u], uy = a.y[u];
    double sum = 0;
    auto range = [&](std::size_t from, std::size_t to) {
      for (std::size_t v = from; v < to; ++v) {
        const double dx = a.x[v] - ux, dy = a.y[v] - uy;
        sum += a.w[v] * std::log(std::sqrt(dx * dx + dy * dy));
      }
    };
    range(0, u);
    range(u + 1, n);
    total += sum;
  }
  return total;
}

double floorPassSeconds(const FloorArrays &a) {
  const auto t0 = Clock::now();
  benchmark::DoNotOptimize(floorPass(a));
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The engine and the floor run in turns, each engine run followed by floor
// passes of about the same length, and the ratio is the median over these
// pairs: a load change on the machine then falls on both sides of a pair.
void BM_ExactIteration(benchmark::State &state) {
  RandomScene s(static_cast<unsigned>(state.range(0)));
  const std::uint64_t terms = countTerms(s);
  const FloorArrays floorArrays(s);
  const double n = static_cast<double>(state.range(0));
  const double floorTerms = n * (n - 1);
  const int floorPasses = std::max(1, static_cast<int>(static_cast<double>(terms) / floorTerms));
  std::vector<double> engineNs, floorNs, ratios;
  for (auto _ : state) {
    s.layout = s.start;
    vlt::SimplePluginProgress progress;
    std::unique_ptr<LinLogLayout> engine = setUp(s, progress);
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(engine->startAlgo());
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(elapsed);
    engine.reset(); // the floor runs with the engine's memory given back
    double floorSeconds = 1e300;
    for (int pass = 0; pass < floorPasses; ++pass)
      floorSeconds = std::min(floorSeconds, floorPassSeconds(floorArrays));
    engineNs.push_back(elapsed * 1e9 / static_cast<double>(terms));
    floorNs.push_back(floorSeconds * 1e9 / floorTerms);
    ratios.push_back(engineNs.back() / floorNs.back());
  }
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  state.counters["terms"] = static_cast<double>(terms);
  state.counters["ns_per_term"] = median(engineNs);
  state.counters["floor_ns_per_term"] = median(floorNs);
  state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_ExactIteration)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->MinTime(3.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FloorLogSum(benchmark::State &state) {
  const RandomScene s(static_cast<unsigned>(state.range(0)));
  const FloorArrays a(s);
  for (auto _ : state) benchmark::DoNotOptimize(floorPass(a));
  const double n = static_cast<double>(state.range(0));
  state.counters["seconds_per_term"] = benchmark::Counter(
      n * (n - 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloorLogSum)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
