#include "BarnesHutTree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <type_traits>

namespace linlog {

namespace {

// A run of this many points or fewer is a leaf, summed point by point when
// opened.
constexpr std::uint32_t leafPoints = 8;
// Points per chunk when the points of non-zero weight are gathered.
constexpr std::size_t gatherChunk = 4096;
// Points ahead whose input is fetched while the sorted points are gathered.
constexpr std::size_t prefetchPoints = 16;
// Cells of more points than this are planned one by one; the subtrees below
// them are the parts that tasks of their own build.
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
  if (dim_ == 3)
    sortByMortonCode<3>(positions, weights);
  else
    sortByMortonCode<2>(positions, weights);
  if (order_.empty()) {
    cells_.clear();
    groupStart_.clear();
    return;
  }
  buildCells();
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

namespace {

// The box of the points of non-zero weight, counted chunk by chunk in
// parallel: chunk c's count goes to chunkStart[c + 1]. Minimum and maximum
// are exact in any order, so the box needs no fixed reduction order.
template <unsigned D>
Box boundKeptPoints(std::span<const double> positions, std::span<const double> weights,
                    std::vector<std::size_t> &chunkStart) {
  const std::size_t n = weights.size(), chunks = chunkStart.size() - 1;
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, chunks), Box{},
      [&](const tbb::blocked_range<std::size_t> &r, Box b) {
        for (std::size_t c = r.begin(); c < r.end(); ++c) {
          std::uint32_t kept = 0;
          for (std::size_t i = c * gatherChunk; i < std::min(n, (c + 1) * gatherChunk); ++i) {
            if (weights[i] == 0) continue;
            ++kept;
            for (unsigned k = 0; k < D; ++k) {
              b.lo[k] = std::min(b.lo[k], positions[i * D + k]);
              b.hi[k] = std::max(b.hi[k], positions[i * D + k]);
            }
          }
          chunkStart[c + 1] = kept;
        }
        return b;
      },
      [](Box a, const Box &b) {
        a.widen(b);
        return a;
      });
}

// The Morton code of each point of non-zero weight in the cube of `side`
// from box.lo, on a grid of 2^bitsPerAxis cells an axis, paired with the
// point's index in index order; chunk c's points start at chunkStart[c].
template <unsigned D>
void codeKeptPoints(std::span<const double> positions, std::span<const double> weights,
                    const Box &box, double side, unsigned bitsPerAxis,
                    const std::vector<std::size_t> &chunkStart, RadixSorter::Item *keyed) {
  const std::size_t n = weights.size();
  const double cellsPerAxis = std::ldexp(1.0, static_cast<int>(bitsPerAxis));
  const double maxCell = cellsPerAxis - 1;
  tbb::parallel_for(std::size_t{0}, chunkStart.size() - 1, [&](std::size_t c) {
    std::size_t at = chunkStart[c];
    for (std::size_t i = c * gatherChunk; i < std::min(n, (c + 1) * gatherChunk); ++i) {
      if (weights[i] == 0) continue;
      std::uint64_t code = 0;
      for (unsigned k = 0; k < D; ++k) {
        // The cell number clamped to the grid: truncating a number of at
        // least 0 floors it.
        const double q =
            std::clamp((positions[i * D + k] - box.lo[k]) / side * cellsPerAxis, 0.0, maxCell);
        const auto bits = static_cast<std::uint64_t>(q);
        code |= (D == 3 ? spreadBy3(bits) : spreadBy2(bits)) << (D - 1 - k);
      }
      keyed[at++] = {code, static_cast<std::uint32_t>(i)};
    }
  });
}

} // namespace

template <unsigned D>
void BarnesHutTree::sortByMortonCode(std::span<const double> positions,
                                     std::span<const double> weights) {
  // The buffers keep their memory from one build to the next.
  const std::size_t chunks = (weights.size() + gatherChunk - 1) / gatherChunk;
  chunkStart_.assign(chunks + 1, 0);
  const Box box = boundKeptPoints<D>(positions, weights, chunkStart_);
  for (std::size_t c = 0; c < chunks; ++c) chunkStart_[c + 1] += chunkStart_[c];
  double side = 0;
  for (unsigned k = 0; k < D; ++k) side = std::max(side, box.hi[k] - box.lo[k]);
  if (!(side > 0) || !std::isfinite(side)) side = 1;
  for (unsigned level = 0; level <= bitsPerAxis_; ++level)
    levelWidth_[level] = std::ldexp(side, -static_cast<int>(level));
  keyed_.resize(chunkStart_[chunks]);
  codeKeptPoints<D>(positions, weights, box, side, bitsPerAxis_, chunkStart_, keyed_.data());
  // A stable sort of the codes in index order: the same order as sorting
  // (code, index), for any thread count.
  sorter_.sort(keyed_, D * bitsPerAxis_);
  gatherSortedPoints<D>(positions, weights);
}

template <unsigned D>
void BarnesHutTree::gatherSortedPoints(std::span<const double> positions,
                                       std::span<const double> weights) {
  const std::size_t count = keyed_.size();
  order_.resize(count);
  points_.resize(3 * count);
  pointWeights_.resize(count);
  splitLevel_.resize(count);
  // The points are read in sorted order, from all over the input: their
  // addresses are known well ahead, so they are fetched that far ahead.
  const RadixSorter::Item *keyed = keyed_.data();
  std::uint32_t *order = order_.data();
  double *points = points_.data(), *pointWeights = pointWeights_.data();
  std::uint8_t *splitLevel = splitLevel_.data();
  const unsigned unusedBits = 64 - D * bitsPerAxis_, equalLevel = bitsPerAxis_;
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t> &r) {
        for (std::size_t i = r.begin(); i < r.end(); ++i) {
          if (i + prefetchPoints < count) {
            const std::uint32_t ahead = keyed[i + prefetchPoints].index;
            __builtin_prefetch(&positions[ahead * std::size_t{D}]);
            __builtin_prefetch(&weights[ahead]);
          }
          const std::uint32_t p = keyed[i].index;
          order[i] = p;
          pointWeights[i] = weights[p];
          for (unsigned k = 0; k < 3; ++k)
            points[3 * i + k] = k < D ? positions[p * std::size_t{D} + k] : 0.0;
          const std::uint64_t differ = i > 0 ? keyed[i - 1].key ^ keyed[i].key : 0;
          const unsigned sharedBits = static_cast<unsigned>(std::countl_zero(differ)) - unusedBits;
          splitLevel[i] = static_cast<std::uint8_t>(differ == 0 ? equalLevel : sharedBits / D);
        }
      });
}

bool BarnesHutTree::isLeaf(std::uint32_t begin, std::uint32_t end, unsigned level) const {
  return end - begin <= leafPoints || level >= bitsPerAxis_ ||
         keyed_[begin].key == keyed_[end - 1].key;
}

BarnesHutTree::Cell BarnesHutTree::cellOf(std::uint32_t begin, std::uint32_t end,
                                          unsigned level) const {
  Cell cell{};
  cell.width = levelWidth_[level];
  cell.firstPoint = begin;
  cell.pointCount = end - begin;
  cell.leaf = isLeaf(begin, end, level);
  return cell;
}

template <class Child>
void BarnesHutTree::forEachChild(std::uint32_t begin, std::uint32_t end, unsigned level,
                                 Child &&child) const {
  // Within a cell every split level is at least the cell's own: a child
  // ends where the next point parts at exactly this level.
  const std::uint8_t *split = splitLevel_.data();
  for (std::uint32_t first = begin;;) {
    const void *hit = std::memchr(split + first + 1, static_cast<int>(level), end - first - 1);
    const std::uint32_t last =
        hit ? static_cast<std::uint32_t>(static_cast<const std::uint8_t *>(hit) - split) : end;
    child(first, last);
    if (!hit) return;
    first = last;
  }
}

void BarnesHutTree::buildCells() {
  // The cells of many points are planned one by one, in depth-first order,
  // and the subtrees below them become parts of their own. Each part's count
  // of cells and groups gives where they go, so the parts are built in
  // parallel, each in place, and the big cells are finished last, children
  // first: the same cells in the same places as a build in one pass.
  parts_.clear();
  planParts(0, static_cast<std::uint32_t>(order_.size()), 0);
  const std::size_t partCount = parts_.size();
  partCell_.resize(partCount + 1);
  partGroup_.resize(partCount + 1);
  partCell_[0] = partGroup_[0] = 0;
  tbb::parallel_for(std::size_t{0}, partCount, [&](std::size_t p) {
    const Part &part = parts_[p];
    std::uint32_t groups = 0;
    partCell_[p + 1] = part.top ? 1 : countCells(part.begin, part.end, part.level, false, groups);
    partGroup_[p + 1] = groups;
  });
  for (std::size_t p = 0; p < partCount; ++p) {
    partCell_[p + 1] += partCell_[p];
    partGroup_[p + 1] += partGroup_[p];
  }
  cells_.resize(partCell_[partCount]);
  groupStart_.resize(partGroup_[partCount] + 1);
  groupStart_.back() = static_cast<std::uint32_t>(order_.size());
  tbb::parallel_for(std::size_t{0}, partCount, [&](std::size_t p) {
    const Part &part = parts_[p];
    std::uint32_t *group = &groupStart_[partGroup_[p]];
    if (!part.top) writeCells(part.begin, part.end, part.level, partCell_[p], false, group);
  });
  for (std::size_t p = partCount; p-- > 0;) {
    const Part &part = parts_[p];
    if (!part.top) continue;
    cells_[partCell_[p]] = cellOf(part.begin, part.end, part.level);
    cells_[partCell_[p]].next = partCell_[part.endPart];
    finishCell(partCell_[p]);
  }
}

void BarnesHutTree::planParts(std::uint32_t begin, std::uint32_t end, unsigned level) {
  // A cell of many points is neither a group nor a leaf.
  static_assert(parallelPoints >= groupPoints);
  const std::size_t index = parts_.size();
  const bool top = end - begin > parallelPoints && !isLeaf(begin, end, level);
  parts_.push_back({begin, end, level, top, 0});
  if (!top) return;
  forEachChild(begin, end, level,
               [&](std::uint32_t first, std::uint32_t last) { planParts(first, last, level + 1); });
  parts_[index].endPart = static_cast<std::uint32_t>(parts_.size());
}

bool BarnesHutTree::startsGroup(std::uint32_t begin, std::uint32_t end, unsigned level) const {
  // The largest cells of at most `groupPoints` points (and the leaves, which
  // may hold more coincident ones) cover the sorted points in runs.
  return end - begin <= groupPoints || isLeaf(begin, end, level);
}

std::uint32_t BarnesHutTree::countCells(std::uint32_t begin, std::uint32_t end, unsigned level,
                                        bool grouped, std::uint32_t &groups) const {
  if (!grouped && startsGroup(begin, end, level)) {
    grouped = true;
    ++groups;
  }
  std::uint32_t count = 1;
  if (!isLeaf(begin, end, level))
    forEachChild(begin, end, level, [&](std::uint32_t first, std::uint32_t last) {
      count += countCells(first, last, level + 1, grouped, groups);
    });
  return count;
}

std::uint32_t BarnesHutTree::writeCells(std::uint32_t begin, std::uint32_t end, unsigned level,
                                        std::uint32_t at, bool grouped, std::uint32_t *&group) {
  if (!grouped && startsGroup(begin, end, level)) {
    grouped = true;
    *group++ = begin;
  }
  cells_[at] = cellOf(begin, end, level);
  std::uint32_t next = at + 1;
  if (!cells_[at].leaf)
    forEachChild(begin, end, level, [&](std::uint32_t first, std::uint32_t last) {
      next = writeCells(first, last, level + 1, next, grouped, group);
    });
  cells_[at].next = next;
  finishCell(at);
  return next;
}

namespace {

// The centre is weighted by |w|, so that cells whose weights cancel (negative
// user weights) still sit among their points.
template <unsigned D> struct CellSums {
  double weight = 0, absWeight = 0, sum[3] = {0, 0, 0};

  void add(const double *p, double w) {
    weight += w;
    absWeight += std::fabs(w);
    for (unsigned k = 0; k < D; ++k) sum[k] += std::fabs(w) * p[k];
  }
  void finish(BarnesHutTree::Cell &cell) const {
    cell.weight = weight;
    for (unsigned k = 0; k < 3; ++k) cell.centre[k] = absWeight > 0 ? sum[k] / absWeight : 0;
  }
};

} // namespace

template <unsigned D> void BarnesHutTree::finishCellIn(std::size_t index) {
  Cell &cell = cells_[index];
  CellSums<D> sums;
  if (cell.leaf) {
    for (std::uint32_t j = cell.firstPoint; j < cell.firstPoint + cell.pointCount; ++j)
      sums.add(&points_[3 * std::size_t{j}], pointWeights_[j]);
  } else {
    for (std::size_t j = index + 1; j < cell.next; j = cells_[j].next)
      sums.add(cells_[j].centre, cells_[j].weight);
  }
  sums.finish(cell);
}

void BarnesHutTree::finishCell(std::size_t index) {
  if (dim_ == 3)
    finishCellIn<3>(index);
  else
    finishCellIn<2>(index);
}

} // namespace linlog
