#include "NodeSizes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "GraphPainter.h"

namespace {
/// Radii run from 1 to LARGEST_RATIO times the smallest, as the HTML view's did.
constexpr double LARGEST_RATIO = 4.5;
/// Smaller discs, in picture units at unit 1, would not show.
constexpr double SMALLEST_RADIUS = 0.6;
/// Where a node without a value sits in the range of values.
constexpr double NO_VALUE_POSITION = 0.25;

/// The node's value, or none when it has no finite one.
std::optional<double> valueOf(const GraphDocument &document, const AttributeColumn *column,
                              vlt::node n) {
  if (!column) return double(document.graph.degree(n));
  if (!column->has(n.id)) return std::nullopt;
  const std::optional<double> value = column->number(n.id);
  return value && std::isfinite(*value) ? value : std::nullopt;
}
} // namespace

NodeSizes::NodeSizes(const GraphDocument &document, const std::string &sizeBy) {
  const vlt::Graph &g = document.graph;
  const AttributeColumn *column = sizeBy.empty() ? nullptr : document.findNodeColumn(sizeBy);
  source_ = column ? sizeBy : "degree";
  std::vector<std::optional<double>> values(g.nodeCount());
  // From 0 for counts such as the degree, so that a degree of 7 among 7 to 12 is no dot.
  double low = 0, high = -std::numeric_limits<double>::infinity();
  for (vlt::node n : g.nodes()) {
    values[n.id] = valueOf(document, column, n);
    if (!values[n.id]) continue;
    low = std::min(low, *values[n.id]);
    high = std::max(high, *values[n.id]);
  }
  radii_.resize(g.nodeCount());
  double sumOfSquares = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double position =
        values[i] && high > low ? (*values[i] - low) / (high - low) : NO_VALUE_POSITION;
    radii_[i] = 1 + (LARGEST_RATIO - 1) * std::sqrt(position);
    sumOfSquares += radii_[i] * radii_[i];
  }
  base_ = GraphPainter::nodeRadiusFor(g.nodeCount(), 1);
  const double scale = values.empty() ? 1 : base_ / std::sqrt(sumOfSquares / double(values.size()));
  for (double &radius : radii_) {
    radius = std::max(radius * scale, SMALLEST_RADIUS);
    largest_ = std::max(largest_, radius);
  }
}

bool NodeSizes::check(const GraphDocument &document, const std::string &sizeBy,
                      std::string &error) {
  if (sizeBy.empty()) return true;
  const AttributeColumn *column = document.findNodeColumn(sizeBy);
  if (column && column->kind() == AttributeColumn::Kind::Number) return true;
  error = column ? "node attribute \"" + sizeBy + "\" for --size-by is not numeric"
                 : "no node attribute \"" + sizeBy + "\" for --size-by";
  return false;
}

double NodeSizes::layoutUnitsPerPictureUnit(const LaidOutGraph &graph) {
  return GraphPainter::layoutUnitsPerPixel(graph);
}

std::vector<double> NodeSizes::layoutRadii(const LaidOutGraph &graph) const {
  const double scale = layoutUnitsPerPictureUnit(graph);
  std::vector<double> radii(radii_.size());
  std::transform(radii_.begin(), radii_.end(), radii.begin(),
                 [scale](double radius) { return radius * scale; });
  return radii;
}
