#include "DiscLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <utility>

namespace overlap {

namespace {

std::string numberText(double value) {
  if (std::isnan(value)) return "not a number";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Lengths are counted by their sign, exponent and first four mantissa bits.
constexpr int lengthBucketShift = 48;
constexpr std::size_t lengthBucketCount = std::size_t{1} << (64 - lengthBucketShift);

std::size_t lengthBucket(double length) {
  return static_cast<std::size_t>(std::bit_cast<std::uint64_t>(length) >> lengthBucketShift);
}

// Edges measured by one task: a small graph is measured on the calling
// thread alone, waking no worker threads.
constexpr std::size_t edgesPerTask = 1 << 15;

} // namespace

bool DiscLayout::anyFixed() const {
  return std::any_of(fixed.begin(), fixed.end(), [](std::uint8_t f) { return f != 0; });
}

double DiscLayout::medianEdgeLength(const vlt::Graph &graph, const vlt::LayoutProperty &layout) {
  const auto &ends = graph.allEdgeEnds();
  const std::vector<vlt::Coord> &positions = layout.nodeValues();
  auto lengthOf = [&](std::size_t e) {
    const vlt::Coord &a = positions[ends[e].first.id], &b = positions[ends[e].second.id];
    return std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y());
  };
  // Positive finite doubles order as their bit patterns do: counting the
  // lengths by their top bits finds the bucket that holds the median and its
  // rank there, and only that bucket's lengths are gathered and ordered. The
  // counts are whole numbers, so the result is the same on any thread count.
  const tbb::blocked_range<std::size_t> edges(0, ends.size(), edgesPerTask);
  tbb::enumerable_thread_specific<std::vector<std::uint64_t>> counting(
      std::vector<std::uint64_t>(lengthBucketCount, 0));
  tbb::parallel_for(edges, [&](const tbb::blocked_range<std::size_t> &range) {
    std::vector<std::uint64_t> &counts = counting.local();
    for (std::size_t e = range.begin(); e < range.end(); ++e)
      if (const double length = lengthOf(e); length > 0 && std::isfinite(length))
        ++counts[lengthBucket(length)];
  });
  std::vector<std::uint64_t> counts(lengthBucketCount, 0);
  for (const std::vector<std::uint64_t> &local : counting)
    for (std::size_t b = 0; b < lengthBucketCount; ++b) counts[b] += local[b];
  const std::uint64_t measured = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
  if (measured == 0) return 0;
  std::uint64_t rank = measured / 2;
  std::size_t bucket = 0;
  for (; rank >= counts[bucket]; ++bucket) rank -= counts[bucket];
  tbb::enumerable_thread_specific<std::vector<double>> gathering;
  tbb::parallel_for(edges, [&](const tbb::blocked_range<std::size_t> &range) {
    std::vector<double> &local = gathering.local();
    for (std::size_t e = range.begin(); e < range.end(); ++e)
      if (const double length = lengthOf(e);
          length > 0 && std::isfinite(length) && lengthBucket(length) == bucket)
        local.push_back(length);
  });
  std::vector<double> inBucket;
  inBucket.reserve(counts[bucket]);
  for (const std::vector<double> &local : gathering)
    inBucket.insert(inBucket.end(), local.begin(), local.end());
  auto middle = inBucket.begin() + static_cast<std::ptrdiff_t>(rank);
  std::nth_element(inBucket.begin(), middle, inBucket.end());
  return *middle;
}

// A quarter of the edges' `median` length; without edges to measure by, a
// radius that gives each node the share of the drawing's box it would have
// on a square grid; 1 when the box is a point.
double DiscLayout::uniformRadius(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                                 double median) {
  if (median > 0) return median / 4;
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (vlt::node n : graph.nodes()) {
    const vlt::Coord p = layout.getNodeValue(n);
    minX = std::min<double>(minX, p.x());
    maxX = std::max<double>(maxX, p.x());
    minY = std::min<double>(minY, p.y());
    maxY = std::max<double>(maxY, p.y());
  }
  const double side = std::max(maxX - minX, maxY - minY);
  if (!(side > 0) || !std::isfinite(side)) return 1;
  return side / (4 * std::sqrt(double(graph.nodeCount())));
}

bool DiscLayout::read(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                      const vlt::DoubleProperty *radii, const vlt::BooleanProperty *skip,
                      std::string &error) {
  const unsigned n = graph.nodeCount();
  x.resize(n);
  y.resize(n);
  measuredMedian = radii ? -1 : medianEdgeLength(graph, layout);
  radius.assign(n, radii ? 0.0 : uniformRadius(graph, layout, measuredMedian));
  fixed.assign(n, 0);
  for (unsigned i = 0; i < n; ++i) {
    const vlt::Coord p = layout.getNodeValue(vlt::node(i));
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
      error = "node " + std::to_string(i) + " has no finite position in the layout";
      return false;
    }
    x[i] = p.x();
    y[i] = p.y();
    if (skip) fixed[i] = skip->getNodeValue(vlt::node(i)) ? 1 : 0;
    if (!radii) continue;
    const double r = radii->getNodeValue(vlt::node(i));
    if (!(r >= 0) || !std::isfinite(r)) {
      error = "the radius of node " + std::to_string(i) + " is " + numberText(r) +
              "; radii must be finite and 0 or more";
      return false;
    }
    radius[i] = r;
  }
  return true;
}

bool DiscLayout::readBoxes(const vlt::Graph &graph, const vlt::DoubleProperty &halfWidths,
                           const vlt::DoubleProperty &halfHeights,
                           const vlt::LayoutProperty *offsets, std::string &error) {
  const unsigned n = graph.nodeCount();
  halfWidth.resize(n);
  halfHeight.resize(n);
  offsetX.assign(n, 0);
  offsetY.assign(n, 0);
  for (unsigned i = 0; i < n; ++i) {
    const vlt::node v(i);
    for (const auto &[side, name] :
         {std::pair{&halfWidths, "half-width"}, std::pair{&halfHeights, "half-height"}}) {
      const double value = side->getNodeValue(v);
      if (!(value >= 0) || !std::isfinite(value)) {
        error = std::string("the box ") + name + " of node " + std::to_string(i) + " is " +
                numberText(value) + "; box sizes must be finite and 0 or more";
        return false;
      }
    }
    halfWidth[i] = halfWidths.getNodeValue(v);
    halfHeight[i] = halfHeights.getNodeValue(v);
    if (!offsets) continue;
    const vlt::Coord offset = offsets->getNodeValue(v);
    if (!std::isfinite(offset.x()) || !std::isfinite(offset.y())) {
      error = "the box offset of node " + std::to_string(i) + " is not finite";
      return false;
    }
    offsetX[i] = offset.x();
    offsetY[i] = offset.y();
  }
  return true;
}

double DiscLayout::reach(unsigned i) const {
  if (!boxes()) return radius[i];
  return std::max(std::abs(offsetX[i]) + halfWidth[i], std::abs(offsetY[i]) + halfHeight[i]);
}

bool DiscLayout::overlap(unsigned i, unsigned j, double margin) const {
  const double dx = (x[i] + offsetX[i]) - (x[j] + offsetX[j]);
  const double dy = (y[i] + offsetY[i]) - (y[j] + offsetY[j]);
  return std::abs(dx) < halfWidth[i] + halfWidth[j] + margin &&
         std::abs(dy) < halfHeight[i] + halfHeight[j] + margin;
}

// Moving node i along u from j, the centres of the boxes are s·u + Δ apart
// at distance s (Δ the difference of the offsets); on each axis they overlap
// over an interval of s, and past the end of either interval they are apart.
double DiscLayout::partingDistance(unsigned i, unsigned j, double ux, double uy, double length,
                                   double margin) const {
  if (!boxes()) return radius[i] + radius[j] + margin;
  if (!overlap(i, j, margin)) return 0;
  auto end = [](double u, double shift, double reach) -> double {
    if (u == 0) return INFINITY; // overlapping on this axis whatever the distance
    return (reach - (u > 0 ? shift : -shift)) / std::abs(u);
  };
  const double alongX = end(ux, offsetX[i] - offsetX[j], halfWidth[i] + halfWidth[j] + margin);
  const double alongY = end(uy, offsetY[i] - offsetY[j], halfHeight[i] + halfHeight[j] + margin);
  // Rounding may put the end a hair below where the pair stands.
  return std::max(std::min(alongX, alongY), std::nextafter(length, INFINITY));
}

void DiscLayout::write(const vlt::Graph &graph, vlt::LayoutProperty &layout) const {
  for (unsigned i = 0; i < graph.nodeCount(); ++i) {
    const vlt::Coord p = layout.getNodeValue(vlt::node(i));
    layout.setNodeValue(vlt::node(i),
                        vlt::Coord(static_cast<float>(x[i]), static_cast<float>(y[i]), p.z()));
  }
}

void DiscLayout::roundToStored() {
  for (unsigned i = 0; i < size(); ++i) {
    x[i] = static_cast<float>(x[i]);
    y[i] = static_cast<float>(y[i]);
  }
}

void DiscLayout::direction(unsigned i, unsigned j, double &ux, double &uy, double &length) const {
  const double dx = x[i] - x[j], dy = y[i] - y[j];
  // Centres hold floats, whose squares a double holds without overflow or
  // underflow: no need for std::hypot's care, which costs several times more.
  length = std::sqrt(dx * dx + dy * dy);
  if (length > 0) {
    ux = dx / length;
    uy = dy / length;
    return;
  }
  const double turn = std::fmod(i * 0.6180339887498949 + j * 0.4142135623730950, 1.0);
  ux = std::cos(turn * 2 * std::numbers::pi);
  uy = std::sin(turn * 2 * std::numbers::pi);
}

} // namespace overlap
