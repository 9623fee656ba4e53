#include "ArcSampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "SeededHash.h"

namespace linlog {

namespace {

// Positive floats sort as their bits do: the top bits (exponent and four
// bits of mantissa) name a bucket of 1/16 of an octave.
constexpr unsigned bucketShift = 19;
constexpr std::size_t bucketCount = std::size_t{1} << (32 - bucketShift - 1);
// Row ranges whose histograms are taken in parallel and added in order.
constexpr std::size_t histogramChunks = 64;

bool thinnable(float w) { return w > 0 && std::isfinite(w); }

std::size_t bucketOf(float w) { return std::bit_cast<std::uint32_t>(w) >> bucketShift; }

double bucketFloor(std::size_t b) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(b << bucketShift));
}

} // namespace

double ArcSampler::threshold(const LevelGraph &level, double keep) {
  const std::uint32_t n = level.nodeCount();
  if (static_cast<double>(level.arcCount()) <= keep) return 0;
  // Per chunk of rows: arcs and weight in each bucket, and the arcs that always stay.
  std::vector<std::uint64_t> count(histogramChunks * bucketCount, 0), always(histogramChunks, 0);
  std::vector<double> weight(histogramChunks * bucketCount, 0.0);
  tbb::parallel_for(std::size_t{0}, histogramChunks, [&](std::size_t c) {
    std::uint64_t *chunkCount = &count[c * bucketCount];
    double *chunkWeight = &weight[c * bucketCount];
    const std::uint32_t first = static_cast<std::uint32_t>(n * c / histogramChunks);
    const std::uint32_t last = static_cast<std::uint32_t>(n * (c + 1) / histogramChunks);
    for (std::uint64_t j = level.offset[first]; j < level.offset[last]; ++j) {
      const float w = level.edgeWeight[j];
      if (!thinnable(w)) {
        ++always[c];
        continue;
      }
      ++chunkCount[bucketOf(w)];
      chunkWeight[bucketOf(w)] += w;
    }
  });
  std::vector<std::uint64_t> bucketArcs(bucketCount, 0);
  std::vector<double> bucketWeight(bucketCount, 0.0);
  std::uint64_t stay = 0;
  for (std::size_t c = 0; c < histogramChunks; ++c) {
    stay += always[c];
    for (std::size_t b = 0; b < bucketCount; ++b) {
      bucketArcs[b] += count[c * bucketCount + b];
      bucketWeight[b] += weight[c * bucketCount + b];
    }
  }
  // At the floor t of bucket b every arc of b and above stays, and the
  // lighter ones stay as often as their weight below t says. The expected
  // count falls as b rises: the first b within `keep` keeps the most.
  std::uint64_t above = level.arcCount() - stay;
  double below = 0;
  for (std::size_t b = 0; above > 0; ++b) {
    const double t = bucketFloor(b);
    if (t > 0 && static_cast<double>(stay + above) + below / t <= keep) return t;
    above -= bucketArcs[b];
    below += bucketWeight[b];
  }
  // Above the heaviest arc every positive one is light and the count is
  // stay + below / t; when the arcs that always stay leave no room, the
  // largest float keeps the fewest.
  if (keep > static_cast<double>(stay))
    return static_cast<float>(below / (keep - static_cast<double>(stay)));
  return std::numeric_limits<float>::max();
}

bool ArcSampler::sampled(std::uint32_t u, std::uint32_t v, float w, double t, std::uint64_t salt) {
  const std::uint64_t edge = std::uint64_t{std::min(u, v)} << 32 | std::max(u, v);
  return unitInterval(splitMix(splitMix(salt) ^ edge)) * t < w;
}

std::vector<std::uint32_t> ArcSampler::strongestNeighbours(const LevelGraph &level) {
  const std::uint32_t n = level.nodeCount();
  std::vector<std::uint32_t> strongest(n, UINT32_MAX);
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, n),
                    [&](const tbb::blocked_range<std::uint32_t> &r) {
                      for (std::uint32_t u = r.begin(); u < r.end(); ++u) {
                        float best = 0;
                        // Rows are sorted by id: the first of equal weights is the lowest id.
                        for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j)
                          if (level.edgeWeight[j] > best) {
                            best = level.edgeWeight[j];
                            strongest[u] = level.neighbour[j];
                          }
                      }
                    });
  return strongest;
}

double ArcSampler::thin(LevelGraph &level, std::uint64_t salt, double arcsPerNode) {
  const std::uint32_t n = level.nodeCount();
  const double t = threshold(level, arcsPerNode * n);
  if (t == 0) return 0;
  // Every node keeps its heaviest edge at its own weight (kept for sure, so
  // still unbiased): a node whose edges are all light never loses them all,
  // to be merged with an unrelated node as if it had none.
  const std::vector<std::uint32_t> strongest = strongestNeighbours(level);
  const float lifted = static_cast<float>(t);
  // Whether arc j of row u stays, and its weight then.
  auto keep = [&](std::uint32_t u, std::uint64_t j, float &weight) {
    const std::uint32_t v = level.neighbour[j];
    weight = level.edgeWeight[j];
    if (!thinnable(weight) || weight >= t || strongest[u] == v || strongest[v] == u) return true;
    const bool stays = sampled(u, v, weight, t, salt);
    weight = lifted;
    return stays;
  };
  std::vector<std::uint64_t> offset(std::size_t{n} + 1, 0);
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, n),
                    [&](const tbb::blocked_range<std::uint32_t> &r) {
                      float weight;
                      for (std::uint32_t u = r.begin(); u < r.end(); ++u)
                        for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j)
                          offset[u + 1] += keep(u, j, weight);
                    });
  for (std::uint32_t u = 0; u < n; ++u) offset[u + 1] += offset[u];
  RawVector<std::uint32_t> neighbour(offset[n]);
  RawVector<float> edgeWeight(offset[n]);
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, n),
                    [&](const tbb::blocked_range<std::uint32_t> &r) {
                      for (std::uint32_t u = r.begin(); u < r.end(); ++u) {
                        std::uint64_t at = offset[u];
                        float weight;
                        for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j)
                          if (keep(u, j, weight)) {
                            neighbour[at] = level.neighbour[j];
                            edgeWeight[at++] = weight;
                          }
                      }
                    });
  level.offset = std::move(offset);
  level.neighbour = std::move(neighbour);
  level.edgeWeight = std::move(edgeWeight);
  return t;
}

} // namespace linlog
