#include "ProximityStress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tbb/parallel_for.h>

namespace overlap {

namespace {

// The pull towards the current place, as a share of a row's weight: small
// enough not to slow the expansion, large enough to make the system definite.
constexpr double anchorShare = 1e-3;
// A step need not be solved exactly: the next one starts from it.
constexpr int maxGradientIterations = 30;
constexpr double gradientTolerance = 1e-4;
// Rows per chunk of every parallel sweep and sum.
constexpr std::size_t chunkRows = 2048;

/// Runs `body(first, last, chunk)` over fixed chunks of [0, count) in parallel.
template <typename Body> void forChunks(std::size_t count, Body &&body) {
  const std::size_t chunks = (count + chunkRows - 1) / chunkRows;
  tbb::parallel_for(std::size_t(0), chunks, [&](std::size_t c) {
    body(c * chunkRows, std::min(count, (c + 1) * chunkRows), c);
  });
}

/// The two 16-bit numbers with their bits interleaved.
std::uint32_t mortonCode(std::uint32_t x, std::uint32_t y) {
  auto spread = [](std::uint32_t v) {
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    return (v | (v << 1)) & 0x55555555u;
  };
  return spread(x) | (spread(y) << 1);
}

} // namespace

// The movable discs are numbered along a Z-order curve of their places, so
// that the rows of neighbours lie near one another in memory: the gradient
// sweeps, which read each row's neighbours, then run from the cache (three
// times faster on 100,000 nodes than in the ids' order).
ProximityStress::ProximityStress(const DiscLayout &discs) : unknown_(discs.size(), -1) {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (unsigned i = 0; i < discs.size(); ++i) {
    minX = std::min(minX, discs.x[i]);
    maxX = std::max(maxX, discs.x[i]);
    minY = std::min(minY, discs.y[i]);
    maxY = std::max(maxY, discs.y[i]);
  }
  const double side = std::max(maxX - minX, maxY - minY);
  const double scale = side > 0 ? 65535 / side : 0;
  std::vector<std::pair<std::uint32_t, unsigned>> order;
  for (unsigned i = 0; i < discs.size(); ++i)
    if (!discs.fixed[i])
      order.push_back({mortonCode(static_cast<std::uint32_t>((discs.x[i] - minX) * scale),
                                  static_cast<std::uint32_t>((discs.y[i] - minY) * scale)),
                       i});
  std::sort(order.begin(), order.end());
  nodeOfRow_.resize(order.size());
  for (const auto &[code, i] : order) {
    nodeOfRow_[unknowns_] = i;
    unknown_[i] = unknowns_++;
  }
}

void ProximityStress::setEdges(const std::vector<NodePair> &edges) {
  edges_ = edges;
  Incidence &in = incidence_;
  const std::size_t u = static_cast<std::size_t>(unknowns_);
  in.start.assign(u + 1, 0);
  in.matrixStart.assign(u + 1, 0);
  for (const auto &[i, j] : edges) {
    const int ri = unknown_[i], rj = unknown_[j];
    if (ri >= 0) ++in.start[ri + 1];
    if (rj >= 0) ++in.start[rj + 1];
    if (ri >= 0 && rj >= 0) {
      ++in.matrixStart[ri + 1];
      ++in.matrixStart[rj + 1];
    }
  }
  for (std::size_t r = 0; r < u; ++r) {
    in.start[r + 1] += in.start[r];
    in.matrixStart[r + 1] += in.matrixStart[r];
  }
  in.edge.resize(in.start[u]);
  in.other.resize(in.start[u]);
  in.sign.resize(in.start[u]);
  in.column.resize(in.matrixStart[u]);
  std::vector<std::size_t> next(in.start.begin(), in.start.end() - 1),
      nextColumn(in.matrixStart.begin(), in.matrixStart.end() - 1);
  auto add = [&](int row, unsigned k, unsigned other, double sign) {
    in.edge[next[row]] = k;
    in.other[next[row]] = other;
    in.sign[next[row]++] = sign;
    if (unknown_[other] >= 0) in.column[nextColumn[row]++] = unknown_[other];
  };
  for (unsigned k = 0; k < edges.size(); ++k) {
    const auto [i, j] = edges[k];
    if (unknown_[i] >= 0) add(unknown_[i], k, j, 1);
    if (unknown_[j] >= 0) add(unknown_[j], k, i, -1);
  }
}

void ProximityStress::assemble(const DiscLayout &discs, const std::vector<double> &targets,
                               const std::vector<double> &emphasis) {
  const std::size_t m = edges_.size(), u = static_cast<std::size_t>(unknowns_);
  // Per edge its weight and the push along its line; then per row the sums
  // over its edges, in edge order.
  weight_.resize(m);
  pushX_.resize(m);
  pushY_.resize(m);
  tbb::parallel_for(std::size_t(0), m, [&](std::size_t k) {
    const auto [i, j] = edges_[k];
    weight_[k] = emphasis[k] / (targets[k] * targets[k]);
    double ux, uy, length;
    discs.direction(i, j, ux, uy, length);
    // The majorizing term pulls i and j to distance t_ij along their line.
    pushX_[k] = weight_[k] * targets[k] * ux;
    pushY_[k] = weight_[k] * targets[k] * uy;
  });
  const Incidence &in = incidence_;
  System &s = system_;
  s.value.resize(in.matrixStart[u]);
  for (std::vector<double> *v : {&s.diagonal, &s.bx, &s.by, &s.x0, &s.y0}) v->resize(u);
  forChunks(u, [&](std::size_t first, std::size_t last, std::size_t) {
    for (std::size_t r = first; r < last; ++r) {
      double diagonal = 0, bx = 0, by = 0;
      std::size_t entry = in.matrixStart[r];
      for (std::size_t e = in.start[r]; e < in.start[r + 1]; ++e) {
        const unsigned k = in.edge[e], other = in.other[e];
        const double w = weight_[k];
        diagonal += w;
        const bool fixedOther = unknown_[other] < 0;
        bx += in.sign[e] * pushX_[k] + (fixedOther ? w * discs.x[other] : 0);
        by += in.sign[e] * pushY_[k] + (fixedOther ? w * discs.y[other] : 0);
        if (!fixedOther) s.value[entry++] = -w;
      }
      const unsigned i = nodeOfRow_[r];
      s.x0[r] = discs.x[i];
      s.y0[r] = discs.y[i];
      // A disc without edges keeps its place: its row is the pull alone.
      const double anchor = diagonal > 0 ? anchorShare * diagonal : 1;
      s.diagonal[r] = diagonal + anchor;
      s.bx[r] = bx + anchor * s.x0[r];
      s.by[r] = by + anchor * s.y0[r];
    }
  });
}

// Solved for the move from the current place, so that the tolerance is
// relative to what is left to do, not to the size of the coordinates. Both
// axes share the sweeps, their vectors interleaved (x and y of a row side by
// side), so that a row's neighbours are read once for both; each axis stops
// on its own.
void ProximityStress::solve() {
  const System &s = system_;
  const Incidence &in = incidence_;
  const std::size_t u = s.diagonal.size(), chunks = (u + chunkRows - 1) / chunkRows;
  // Row r of the matrix times the interleaved vector v, both axes.
  // Summed in locals: written straight into `px` and `py`, which may alias
  // `v` for all the compiler knows, every term would go through memory.
  auto times = [&](const std::vector<double> &v, std::size_t r, double &px, double &py) {
    double sumX = s.diagonal[r] * v[2 * r], sumY = s.diagonal[r] * v[2 * r + 1];
    for (std::size_t e = in.matrixStart[r]; e < in.matrixStart[r + 1]; ++e) {
      const std::size_t c = 2 * static_cast<std::size_t>(in.column[e]);
      sumX += s.value[e] * v[c];
      sumY += s.value[e] * v[c + 1];
    }
    px = sumX;
    py = sumY;
  };
  std::vector<double> &start = sweeps_.start, &move = sweeps_.move, &residual = sweeps_.residual,
                      &direction = sweeps_.direction, &product = sweeps_.product;
  for (std::vector<double> *v : {&start, &residual, &direction, &product}) v->resize(2 * u);
  move.assign(2 * u, 0);
  for (std::size_t r = 0; r < u; ++r) {
    start[2 * r] = s.x0[r];
    start[2 * r + 1] = s.y0[r];
  }
  // Per chunk four partial sums: two for each axis.
  std::vector<std::array<double, 4>> parts(chunks);
  auto totals = [&] {
    std::array<double, 4> sum{};
    for (const auto &part : parts)
      for (int k = 0; k < 4; ++k) sum[k] += part[k];
    return sum;
  };
  forChunks(u, [&](std::size_t first, std::size_t last, std::size_t c) {
    std::array<double, 4> part{};
    for (std::size_t r = first; r < last; ++r) {
      double px, py;
      times(start, r, px, py);
      const double b[2] = {s.bx[r] - px, s.by[r] - py};
      for (int a = 0; a < 2; ++a) {
        residual[2 * r + a] = b[a];
        direction[2 * r + a] = b[a] / s.diagonal[r];
        part[a] += b[a] * b[a];
        part[2 + a] += b[a] * direction[2 * r + a];
      }
    }
    parts[c] = part;
  });
  std::array<double, 4> sums = totals();
  const double limit[2] = {gradientTolerance * gradientTolerance * sums[0],
                           gradientTolerance * gradientTolerance * sums[1]};
  double rz[2] = {sums[2], sums[3]};
  bool active[2] = {rz[0] > 0, rz[1] > 0};
  for (int iteration = 0; iteration < maxGradientIterations && (active[0] || active[1]);
       ++iteration) {
    forChunks(u, [&](std::size_t first, std::size_t last, std::size_t c) {
      std::array<double, 4> part{};
      for (std::size_t r = first; r < last; ++r) {
        times(direction, r, product[2 * r], product[2 * r + 1]);
        for (int a = 0; a < 2; ++a) part[a] += direction[2 * r + a] * product[2 * r + a];
      }
      parts[c] = part;
    });
    sums = totals();
    const double alpha[2] = {active[0] ? rz[0] / sums[0] : 0, active[1] ? rz[1] / sums[1] : 0};
    forChunks(u, [&](std::size_t first, std::size_t last, std::size_t c) {
      std::array<double, 4> part{};
      for (std::size_t r = first; r < last; ++r)
        for (int a = 0; a < 2; ++a) {
          const std::size_t k = 2 * r + a;
          move[k] += alpha[a] * direction[k];
          residual[k] -= alpha[a] * product[k];
          part[a] += residual[k] * residual[k];
          part[2 + a] += residual[k] * residual[k] / s.diagonal[r];
        }
      parts[c] = part;
    });
    sums = totals();
    double beta[2] = {0, 0};
    for (int a = 0; a < 2; ++a) {
      if (!active[a]) continue;
      active[a] = sums[a] > limit[a] && std::isfinite(sums[a]);
      beta[a] = sums[2 + a] / rz[a];
      rz[a] = sums[2 + a];
    }
    if (!active[0] && !active[1]) break;
    // A finished axis keeps its direction zero, so that it moves no more.
    forChunks(u, [&](std::size_t first, std::size_t last, std::size_t) {
      for (std::size_t r = first; r < last; ++r)
        for (int a = 0; a < 2; ++a) {
          const std::size_t k = 2 * r + a;
          direction[k] = active[a] ? residual[k] / s.diagonal[r] + beta[a] * direction[k] : 0;
        }
    });
  }
}

void ProximityStress::step(DiscLayout &discs, const std::vector<double> &targets,
                           const std::vector<double> &emphasis) {
  if (unknowns_ == 0) return;
  assemble(discs, targets, emphasis);
  solve();
  const std::vector<double> &move = sweeps_.move;
  forChunks(nodeOfRow_.size(), [&](std::size_t first, std::size_t last, std::size_t) {
    for (std::size_t r = first; r < last; ++r) {
      const double x = system_.x0[r] + move[2 * r], y = system_.y0[r] + move[2 * r + 1];
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      discs.x[nodeOfRow_[r]] = static_cast<float>(x);
      discs.y[nodeOfRow_[r]] = static_cast<float>(y);
    }
  });
}

} // namespace overlap
