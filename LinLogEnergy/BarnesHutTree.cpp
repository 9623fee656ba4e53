#include "BarnesHutTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>

namespace linlog {

namespace {

// A run of this many points or fewer is a leaf, summed point by point when
// opened.
constexpr std::uint32_t leafPoints = 8;
// Points per chunk when the points of non-zero weight are gathered.
constexpr std::size_t gatherChunk = 4096;
// Subtrees of more points than this are built as tasks of their own.
constexpr std::uint32_t parallelPoints = 16384;

struct Box {
  double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  std::numeric_limits<double>::infinity()};
  double hi[3] = {-std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity()};
  void widen(const Box &other) {
    for (unsigned k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], other.lo[k]);
      hi[k] = std::max(hi[k], other.hi[k]);
    }
  }
};

/// Spreads the low 32 bits of v to the even bits of the result.
std::uint64_t spreadBy2(std::uint64_t v) {
  v &= 0xffffffffu;
  v = (v | (v << 16)) & 0x0000ffff0000ffffULL;
  v = (v | (v << 8)) & 0x00ff00ff00ff00ffULL;
  v = (v | (v << 4)) & 0x0f0f0f0f0f0f0f0fULL;
  v = (v | (v << 2)) & 0x3333333333333333ULL;
  v = (v | (v << 1)) & 0x5555555555555555ULL;
  return v;
}

/// Spreads the low 21 bits of v to every third bit of the result.
std::uint64_t spreadBy3(std::uint64_t v) {
  v &= 0x1fffff;
  v = (v | (v << 32)) & 0x001f00000000ffffULL;
  v = (v | (v << 16)) & 0x001f0000ff0000ffULL;
  v = (v | (v << 8)) & 0x100f00f00f00f00fULL;
  v = (v | (v << 4)) & 0x10c30c30c30c30c3ULL;
  v = (v | (v << 2)) & 0x1249249249249249ULL;
  return v;
}

} // namespace

void BarnesHutTree::build(std::span<const double> positions, std::span<const double> weights,
                          unsigned dim) {
  dim_ = dim == 3 ? 3 : 2;
  bitsPerAxis_ = dim_ == 3 ? 21 : 32;
  sortByMortonCode(positions, weights);
  cells_.clear();
  groupStart_.clear();
  if (order_.empty()) return;
  buildCells(0, static_cast<std::uint32_t>(order_.size()), 0, cells_);
  findGroups();
}

void BarnesHutTree::findGroups() {
  // The largest cells of at most `groupPoints` points (and the leaves, which
  // may hold more coincident ones) cover the sorted points in runs.
  groupStart_.clear();
  const std::uint32_t end = static_cast<std::uint32_t>(cells_.size());
  for (std::uint32_t i = 0; i < end;) {
    const Cell &cell = cells_[i];
    if (cell.pointCount <= groupPoints || cell.leaf) {
      groupStart_.push_back(cell.firstPoint);
      i = cell.next;
    } else {
      ++i;
    }
  }
  groupStart_.push_back(static_cast<std::uint32_t>(order_.size()));
}

namespace {

/// The bodies that one walk accepts, as plain arrays for the summing loop,
/// their centres relative to the group's box centre: near a group the
/// differences are small numbers, so that even in float they keep the
/// digits that the group's own points differ in. Rows: the centre's axes,
/// the weight and the absolute weight, each `capacity` long.
template <class T> class Bodies {
public:
  static constexpr unsigned rows = 5;
  double origin[3] = {0, 0, 0};
  std::size_t count = 0;

  const T *centre(unsigned k) const { return row_[k]; }
  const T *weight() const { return row_[3]; }
  const T *absWeight() const { return row_[4]; }

  /// Room for `more` bodies beyond `count`.
  void reserve(std::size_t more) {
    if (count + more > capacity_) grow(count + more);
  }
  /// Writes a body at `count` (within the room reserved) without counting
  /// it: the walk counts the ones it accepts, without a branch.
  void put(const double *c, double w, unsigned dim) {
    for (unsigned k = 0; k < dim; ++k) row_[k][count] = static_cast<T>(c[k] - origin[k]);
    row_[3][count] = static_cast<T>(w);
    row_[4][count] = static_cast<T>(std::fabs(w));
  }
  /// Bodies of weight 0 at the origin up to a multiple of `lanes`, so that
  /// the summing loop has no remainder; they add nothing.
  void pad(unsigned lanes, unsigned dim) {
    reserve(lanes);
    for (; count % lanes != 0; ++count) put(origin, 0, dim);
  }

private:
  void grow(std::size_t needed) {
    const std::size_t capacity = std::max({needed, 2 * capacity_, std::size_t{1024}});
    std::vector<T> storage(rows * capacity);
    for (unsigned r = 0; r < rows; ++r) {
      if (count > 0) std::copy(row_[r], row_[r] + count, &storage[r * capacity]);
      row_[r] = &storage[r * capacity];
    }
    storage_.swap(storage);
    capacity_ = capacity;
  }

  std::vector<T> storage_;
  std::size_t capacity_ = 0;
  T *row_[rows] = {};
};

// The list of the calling thread, kept from call to call. Out of line, so
// that a caller holds the address rather than asking for it at every use.
template <class T> [[gnu::noinline]] Bodies<T> &threadBodies() {
  thread_local Bodies<T> bodies;
  return bodies;
}

template <bool LogRepulsion> double repulsionFactor(double d2, double halfExponentLess1) {
  return d2 > 0 ? (LogRepulsion ? 1 / d2 : std::pow(d2, halfExponentLess1)) : 0.0;
}

// Sums the bodies one by one, in double, onto out (p relative to the origin).
template <unsigned D, bool LogRepulsion>
void sumBodies(const double *p, const Bodies<double> &b, double halfExponentLess1, double *out) {
  for (unsigned k = 0; k <= D; ++k) out[k] = 0;
  for (std::size_t j = 0; j < b.count; ++j) {
    double d[D], d2 = 0;
    for (unsigned k = 0; k < D; ++k) {
      d[k] = p[k] - b.centre(k)[j];
      d2 += d[k] * d[k];
    }
    const double f = repulsionFactor<LogRepulsion>(d2, halfExponentLess1);
    for (unsigned k = 0; k < D; ++k) out[k] += b.weight()[j] * f * d[k];
    out[D] += b.absWeight()[j] * f;
  }
}

// Four bodies at a time in float vector registers (every x86-64 and ARM64
// has them); the lanes are added in double, in a fixed order, at the end.
using Lanes = float __attribute__((vector_size(4 * sizeof(float))));
using LaneMask = std::int32_t __attribute__((vector_size(4 * sizeof(float))));
constexpr unsigned laneCount = sizeof(Lanes) / sizeof(float);

void load(Lanes &v, const float *at) { std::memcpy(&v, at, sizeof v); }

// The logarithmic repulsion of a padded list on p (relative to the origin).
template <unsigned D> void sumLogBodies(const float *p, const Bodies<float> &b, double *out) {
  Lanes sum[D + 1] = {};
  for (std::size_t j = 0; j < b.count; j += laneCount) {
    Lanes d[D], d2 = {}, weight, absWeight;
    for (unsigned k = 0; k < D; ++k) {
      load(d[k], b.centre(k) + j);
      d[k] = p[k] - d[k];
      d2 += d[k] * d[k];
    }
    load(weight, b.weight() + j);
    load(absWeight, b.absWeight() + j);
    // 1 / d2, and 0 for a body at distance 0 or so near that 1 / d2 would
    // leave the float range.
    const Lanes f = (Lanes)((LaneMask)(1 / d2) & (d2 > std::numeric_limits<float>::min()));
    const Lanes wf = weight * f;
    for (unsigned k = 0; k < D; ++k) sum[k] += wf * d[k];
    sum[D] += absWeight * f;
  }
  for (unsigned k = 0; k <= D; ++k)
    out[k] = (double(sum[k][0]) + double(sum[k][1])) + (double(sum[k][2]) + double(sum[k][3]));
}

// The energy of the bodies with p (relative to the origin), one by one in
// double: sum_b w_b F(|p - c_b|), F = ln for exponent 0, x^k / k otherwise.
template <unsigned D, bool LogEnergy>
double sumEnergy(const double *p, const Bodies<double> &b, double exponent) {
  double sum = 0;
  for (std::size_t j = 0; j < b.count; ++j) {
    double d2 = 0;
    for (unsigned k = 0; k < D; ++k) {
      const double d = p[k] - b.centre(k)[j];
      d2 += d * d;
    }
    if (d2 > 0)
      sum += b.weight()[j] *
             (LogEnergy ? 0.5 * std::log(d2) : std::pow(d2, 0.5 * exponent) / exponent);
  }
  return sum;
}

} // namespace

template <unsigned D, class List>
void BarnesHutTree::gatherBodies(std::uint32_t first, std::uint32_t last, double theta2,
                                 List &bodies) const {
  // The group's bounding box.
  double lo[D], hi[D];
  for (unsigned k = 0; k < D; ++k) lo[k] = hi[k] = points_[3 * std::size_t{first} + k];
  for (std::uint32_t j = first + 1; j < last; ++j)
    for (unsigned k = 0; k < D; ++k) {
      lo[k] = std::min(lo[k], points_[3 * std::size_t{j} + k]);
      hi[k] = std::max(hi[k], points_[3 * std::size_t{j} + k]);
    }
  const std::uint32_t cellEnd = static_cast<std::uint32_t>(cells_.size());
  bodies.count = 0;
  for (unsigned k = 0; k < D; ++k) bodies.origin[k] = 0.5 * (lo[k] + hi[k]);
  for (std::uint32_t i = 0; i < cellEnd;) {
    const Cell &cell = cells_[i];
    const bool holdsMember = cell.firstPoint < last && first < cell.firstPoint + cell.pointCount;
    double d2 = 0;
    for (unsigned k = 0; k < D; ++k) {
      const double d = std::max({lo[k] - cell.centre[k], cell.centre[k] - hi[k], 0.0});
      d2 += d * d;
    }
    // Whether the walk takes the cell whole decides at random, as far as
    // a branch predictor can tell: the cell is written either way and
    // counted when taken.
    const bool accepted = !holdsMember && cell.width * cell.width < theta2 * d2;
    bodies.reserve(1);
    bodies.put(cell.centre, cell.weight, D);
    bodies.count += accepted;
    if (!accepted && cell.leaf) {
      bodies.reserve(cell.pointCount);
      for (std::uint32_t j = cell.firstPoint; j < cell.firstPoint + cell.pointCount; ++j) {
        bodies.put(&points_[3 * std::size_t{j}], pointWeights_[j], D);
        ++bodies.count;
      }
    }
    i = accepted || cell.leaf ? cell.next : i + 1;
  }
}

template <unsigned D>
void BarnesHutTree::repulsion(std::uint32_t begin, std::uint32_t end, double theta, double exponent,
                              double *out) const {
  // Float serves the approximate logarithmic sums, whose Barnes-Hut error
  // (about theta^2 / 10) is far beyond float rounding; an opening angle of
  // 0 asks for the exact sum, and other exponents need pow, in double.
  if (exponent == 0 && theta > 0)
    repulsionWith<D, float>(begin, end, theta, exponent, out);
  else
    repulsionWith<D, double>(begin, end, theta, exponent, out);
}

template <unsigned D, class T>
void BarnesHutTree::repulsionWith(std::uint32_t begin, std::uint32_t end, double theta,
                                  double exponent, double *out) const {
  Bodies<T> &bodies = threadBodies<T>();
  if (begin >= end) return;
  const double theta2 = theta * theta;
  const double halfExponentLess1 = 0.5 * exponent - 1;
  auto group = std::upper_bound(groupStart_.begin(), groupStart_.end(), begin) - 1;
  for (std::uint32_t first = begin; first < end; first = *++group) {
    // The group, cut to [begin, end).
    const std::uint32_t last = std::min(end, group[1]);
    gatherBodies<D>(first, last, theta2, bodies);
    if constexpr (std::is_same_v<T, float>) bodies.pad(laneCount, D);
    for (std::uint32_t j = first; j < last; ++j) {
      T p[D];
      for (unsigned k = 0; k < D; ++k)
        p[k] = static_cast<T>(points_[3 * std::size_t{j} + k] - bodies.origin[k]);
      double *at = out + std::size_t{j - begin} * (D + 1);
      if constexpr (std::is_same_v<T, float>)
        sumLogBodies<D>(p, bodies, at);
      else if (exponent == 0)
        sumBodies<D, true>(p, bodies, halfExponentLess1, at);
      else
        sumBodies<D, false>(p, bodies, halfExponentLess1, at);
    }
    if (last == end) break;
  }
}

template void BarnesHutTree::repulsion<2>(std::uint32_t, std::uint32_t, double, double,
                                          double *) const;
template void BarnesHutTree::repulsion<3>(std::uint32_t, std::uint32_t, double, double,
                                          double *) const;

template <unsigned D>
void BarnesHutTree::energy(std::uint32_t begin, std::uint32_t end, double theta, double exponent,
                           double *out) const {
  Bodies<double> &bodies = threadBodies<double>();
  if (begin >= end) return;
  auto group = std::upper_bound(groupStart_.begin(), groupStart_.end(), begin) - 1;
  for (std::uint32_t first = begin; first < end; first = *++group) {
    const std::uint32_t last = std::min(end, group[1]);
    gatherBodies<D>(first, last, theta * theta, bodies);
    for (std::uint32_t j = first; j < last; ++j) {
      double p[D];
      for (unsigned k = 0; k < D; ++k) p[k] = points_[3 * std::size_t{j} + k] - bodies.origin[k];
      out[j - begin] = exponent == 0 ? sumEnergy<D, true>(p, bodies, exponent)
                                     : sumEnergy<D, false>(p, bodies, exponent);
    }
    if (last == end) break;
  }
}

template void BarnesHutTree::energy<2>(std::uint32_t, std::uint32_t, double, double,
                                       double *) const;
template void BarnesHutTree::energy<3>(std::uint32_t, std::uint32_t, double, double,
                                       double *) const;

void BarnesHutTree::sortByMortonCode(std::span<const double> positions,
                                     std::span<const double> weights) {
  // The points of non-zero weight in index order, gathered chunk by chunk
  // in parallel; the buffers keep their memory from one build to the next.
  const std::size_t n = weights.size();
  const std::size_t chunks = (n + gatherChunk - 1) / gatherChunk;
  chunkStart_.assign(chunks + 1, 0);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    std::uint32_t kept = 0;
    for (std::size_t i = c * gatherChunk; i < std::min(n, (c + 1) * gatherChunk); ++i)
      kept += weights[i] != 0;
    chunkStart_[c + 1] = kept;
  });
  for (std::size_t c = 0; c < chunks; ++c) chunkStart_[c + 1] += chunkStart_[c];
  const std::size_t count = chunkStart_[chunks];
  order_.resize(count);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    std::size_t at = chunkStart_[c];
    for (std::size_t i = c * gatherChunk; i < std::min(n, (c + 1) * gatherChunk); ++i)
      if (weights[i] != 0) order_[at++] = static_cast<std::uint32_t>(i);
  });
  const unsigned dim = dim_;
  // Minimum and maximum are exact in any order, so the box needs no fixed
  // reduction order.
  const Box box = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, count), Box{},
      [&](const tbb::blocked_range<std::size_t> &r, Box b) {
        for (std::size_t i = r.begin(); i < r.end(); ++i)
          for (unsigned k = 0; k < dim; ++k) {
            const double x = positions[order_[i] * std::size_t{dim} + k];
            b.lo[k] = std::min(b.lo[k], x);
            b.hi[k] = std::max(b.hi[k], x);
          }
        return b;
      },
      [](Box a, const Box &b) {
        a.widen(b);
        return a;
      });
  double side = 0;
  for (unsigned k = 0; k < dim; ++k) side = std::max(side, box.hi[k] - box.lo[k]);
  if (!(side > 0) || !std::isfinite(side)) side = 1;
  rootWidth_ = side;
  const double cellsPerAxis = std::ldexp(1.0, static_cast<int>(bitsPerAxis_));
  const double maxCell = cellsPerAxis - 1;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> &keyed = keyed_;
  keyed.resize(count);
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t> &r) {
        for (std::size_t i = r.begin(); i < r.end(); ++i) {
          const std::uint32_t p = order_[i];
          std::uint64_t code = 0;
          for (unsigned k = 0; k < dim; ++k) {
            double q =
                std::floor((positions[p * std::size_t{dim} + k] - box.lo[k]) / side * cellsPerAxis);
            q = std::clamp(q, 0.0, maxCell);
            const auto bits = static_cast<std::uint64_t>(q);
            code |= (dim == 3 ? spreadBy3(bits) : spreadBy2(bits)) << (dim - 1 - k);
          }
          keyed[i] = {code, p};
        }
      });
  // Keys are unique (the index breaks ties), so the order is the same for any
  // thread count.
  tbb::parallel_sort(keyed.begin(), keyed.end());
  codes_.resize(count);
  points_.resize(3 * count);
  pointWeights_.resize(count);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count),
                    [&](const tbb::blocked_range<std::size_t> &r) {
                      for (std::size_t i = r.begin(); i < r.end(); ++i) {
                        const std::uint32_t p = keyed[i].second;
                        codes_[i] = keyed[i].first;
                        order_[i] = p;
                        pointWeights_[i] = weights[p];
                        for (unsigned k = 0; k < 3; ++k)
                          points_[3 * i + k] = k < dim ? positions[p * std::size_t{dim} + k] : 0.0;
                      }
                    });
}

unsigned BarnesHutTree::childCountAt(std::uint32_t begin, std::uint32_t end, unsigned level,
                                     std::uint32_t *bounds) const {
  // Within a cell the codes share their leading bits, so the child digit
  // (the next dim bits) rises along the run: each child's run starts where
  // the digit first reaches its value.
  const unsigned shift = dim_ * (bitsPerAxis_ - 1 - level);
  const std::uint64_t mask = (std::uint64_t{1} << dim_) - 1;
  const unsigned children = 1u << dim_;
  auto first = codes_.begin() + begin;
  const auto last = codes_.begin() + end;
  for (unsigned c = 0; c < children; ++c) {
    first = std::partition_point(first, last,
                                 [&](std::uint64_t code) { return ((code >> shift) & mask) < c; });
    bounds[c] = static_cast<std::uint32_t>(first - codes_.begin());
  }
  bounds[children] = end;
  return children;
}

void BarnesHutTree::buildCells(std::uint32_t begin, std::uint32_t end, unsigned level,
                               std::vector<Cell> &out) const {
  const std::size_t index = out.size();
  Cell cell{};
  cell.width = std::ldexp(rootWidth_, -static_cast<int>(level));
  cell.firstPoint = begin;
  cell.pointCount = end - begin;
  cell.leaf =
      end - begin <= leafPoints || level >= bitsPerAxis_ || codes_[begin] == codes_[end - 1];
  out.push_back(cell);
  if (!cell.leaf) {
    std::uint32_t bounds[9];
    const unsigned children = childCountAt(begin, end, level, bounds);
    if (end - begin > parallelPoints) {
      // Each child grows its own list, spliced in child order: the same cells
      // in the same places as a sequential build.
      std::vector<std::vector<Cell>> parts(children);
      tbb::parallel_for(0u, children, [&](unsigned c) {
        if (bounds[c] < bounds[c + 1]) {
          // A subtree has fewer cells than half its points plus a few.
          parts[c].reserve((bounds[c + 1] - bounds[c]) / 2 + 16);
          buildCells(bounds[c], bounds[c + 1], level + 1, parts[c]);
        }
      });
      // The parts are copied into place side by side, each by its own task.
      std::uint32_t base[9];
      base[0] = static_cast<std::uint32_t>(out.size());
      for (unsigned c = 0; c < children; ++c)
        base[c + 1] = base[c] + static_cast<std::uint32_t>(parts[c].size());
      out.resize(base[children]);
      tbb::parallel_for(0u, children, [&](unsigned c) {
        for (std::size_t j = 0; j < parts[c].size(); ++j) {
          Cell moved = parts[c][j];
          moved.next += base[c];
          out[base[c] + j] = moved;
        }
      });
    } else {
      for (unsigned c = 0; c < children; ++c)
        if (bounds[c] < bounds[c + 1]) buildCells(bounds[c], bounds[c + 1], level + 1, out);
    }
  }
  out[index].next = static_cast<std::uint32_t>(out.size());
  finishCell(out, index);
}

void BarnesHutTree::finishCell(std::vector<Cell> &out, std::size_t index) const {
  // The centre is weighted by |w|, so that cells whose weights cancel (negative
  // user weights) still sit among their points.
  Cell &cell = out[index];
  double weight = 0, absWeight = 0, sum[3] = {0, 0, 0};
  auto add = [&](const double *p, double w) {
    weight += w;
    absWeight += std::fabs(w);
    for (unsigned k = 0; k < dim_; ++k) sum[k] += std::fabs(w) * p[k];
  };
  if (cell.leaf) {
    for (std::uint32_t j = cell.firstPoint; j < cell.firstPoint + cell.pointCount; ++j)
      add(&points_[3 * std::size_t{j}], pointWeights_[j]);
  } else {
    for (std::size_t j = index + 1; j < cell.next; j = out[j].next)
      add(out[j].centre, out[j].weight);
  }
  cell.weight = weight;
  for (unsigned k = 0; k < 3; ++k) cell.centre[k] = absWeight > 0 ? sum[k] / absWeight : 0;
}

} // namespace linlog
