#include "LayoutDegeneracy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>
#include <vector>

namespace {

/// Coordinates beyond this square to more than the largest float.
constexpr double SQUARE_OVERFLOW = 1.8e19;
/// An edge must span this many float steps to be drawn without visible rounding.
constexpr double RESOLVED_STEPS = 1000;
/// Fewer nodes or edges than this are checked on the calling thread: a
/// small graph starts no thread that would outlive its run.
constexpr std::size_t PARALLEL_ITEMS = std::size_t(1) << 16;

/// A position as bits that are equal exactly when the coordinates compare
/// equal: +0.0f turns -0 into 0. NaN coordinates never compare equal, and
/// callers leave such points out.
struct PointKey {
  std::uint32_t x, y, z;
  auto operator<=>(const PointKey &) const = default;
  static PointKey of(float x, float y, float z) {
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v + 0.0f); };
    return {bits(x), bits(y), bits(z)};
  }
};

std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

std::string sharedPointWarning(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                               bool is3D) {
  // Sorted, equal positions are neighbours: for millions of nodes a sort
  // (on every thread) is several times faster than a hash map of the positions.
  std::vector<PointKey> keys;
  keys.reserve(graph.nodeCount());
  for (vlt::node n : graph.nodes()) {
    const vlt::Coord &p = layout.getNodeValue(n);
    const float z = is3D ? p.z() : 0.0f;
    if (!std::isnan(p.x()) && !std::isnan(p.y()) && !std::isnan(z))
      keys.push_back(PointKey::of(p.x(), p.y(), z));
  }
  if (keys.size() < PARALLEL_ITEMS)
    std::sort(keys.begin(), keys.end());
  else
    tbb::parallel_sort(keys.begin(), keys.end());
  unsigned shared = 0, points = 0;
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i + 1;
    while (j < keys.size() && keys[j] == keys[i]) ++j;
    if (j - i > 1) {
      shared += static_cast<unsigned>(j - i);
      ++points;
    }
    i = j;
  }
  if (shared < 2 || shared * 10 < graph.nodeCount()) return "";
  return std::to_string(shared) + " of " + std::to_string(graph.nodeCount()) + " nodes lie on " +
         (points == 1 ? "one point" : std::to_string(points) + " points") +
         " shared with other nodes";
}

double edgeLength(const vlt::Graph &graph, const vlt::LayoutProperty &layout, bool is3D,
                  std::uint32_t id) {
  const auto &[source, target] = graph.edgeEnds(vlt::edge(id));
  const vlt::Coord &a = layout.getNodeValue(source), &b = layout.getNodeValue(target);
  const double dx = double(a.x()) - b.x(), dy = double(a.y()) - b.y();
  const double dz = is3D ? double(a.z()) - b.z() : 0;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// Whether the median of the edges' nonzero lengths is below `bound`: it is
/// when more than half of them are. Counted on every thread (the ends lie
/// anywhere in memory), and without keeping the lengths.
bool medianEdgeLengthBelow(const vlt::Graph &graph, const vlt::LayoutProperty &layout, bool is3D,
                           double bound) {
  struct Counts {
    std::uint64_t positive = 0, below = 0;
  };
  const auto count = [&](const tbb::blocked_range<std::uint32_t> &range, Counts counts) {
    for (std::uint32_t id = range.begin(); id < range.end(); ++id) {
      const double length = edgeLength(graph, layout, is3D, id);
      counts.positive += length > 0 ? 1 : 0;
      counts.below += length > 0 && length < bound ? 1 : 0;
    }
    return counts;
  };
  const tbb::blocked_range<std::uint32_t> all(0, graph.edgeCount());
  const Counts counts = graph.edgeCount() < PARALLEL_ITEMS
                            ? count(all, Counts{})
                            : tbb::parallel_reduce(all, Counts{}, count, [](Counts a, Counts b) {
                                return Counts{a.positive + b.positive, a.below + b.below};
                              });
  // The median is the length at index positive / 2 in ascending order.
  return counts.positive > 0 && counts.below > counts.positive / 2;
}

double medianEdgeLength(const vlt::Graph &graph, const vlt::LayoutProperty &layout, bool is3D) {
  std::vector<double> lengths;
  lengths.reserve(graph.edgeCount());
  for (std::uint32_t id = 0; id < graph.edgeCount(); ++id)
    if (const double length = edgeLength(graph, layout, is3D, id); length > 0)
      lengths.push_back(length);
  if (lengths.empty()) return 0;
  const auto middle = lengths.begin() + lengths.size() / 2;
  std::nth_element(lengths.begin(), middle, lengths.end());
  return *middle;
}

std::string precisionWarning(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                             bool is3D) {
  double largest = 0;
  for (vlt::node n : graph.nodes()) {
    const vlt::Coord &p = layout.getNodeValue(n);
    largest = std::max({largest, std::abs(double(p.x())), std::abs(double(p.y())),
                        is3D ? std::abs(double(p.z())) : 0.0});
  }
  if (!std::isfinite(largest)) return "";
  if (largest > SQUARE_OVERFLOW)
    return "coordinates reach " + numberText(largest) + ", beyond " + numberText(SQUARE_OVERFLOW) +
           " where a squared distance overflows a float";
  const double step = largest * std::numeric_limits<float>::epsilon();
  // The median itself, which takes every length at once, only for the warning.
  if (!medianEdgeLengthBelow(graph, layout, is3D, RESOLVED_STEPS * step)) return "";
  const double median = medianEdgeLength(graph, layout, is3D);
  if (median > 0 && median < RESOLVED_STEPS * step)
    return "the median edge length " + numberText(median) + " is less than " +
           std::to_string(int(RESOLVED_STEPS)) + " float steps at coordinates up to " +
           numberText(largest) + ": positions are visibly rounded";
  return "";
}

} // namespace

std::vector<std::string> degeneracyWarnings(const vlt::Graph &graph,
                                            const vlt::LayoutProperty &layout, bool is3D,
                                            const std::string &collapseCause) {
  std::vector<std::string> warnings;
  if (graph.nodeCount() < 2) return warnings;
  if (std::string shared = sharedPointWarning(graph, layout, is3D); !shared.empty())
    warnings.push_back("degenerate layout: " + shared +
                       (collapseCause.empty() ? "" : " (" + collapseCause + ")"));
  if (std::string precision = precisionWarning(graph, layout, is3D); !precision.empty())
    warnings.push_back("degenerate layout: " + precision);
  return warnings;
}
