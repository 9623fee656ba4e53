#include "PageColours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {
// viridis at nine even steps.
constexpr std::array<Rgb, 9> VIRIDIS = {{{0.267, 0.005, 0.329},
                                         {0.282, 0.141, 0.458},
                                         {0.254, 0.265, 0.530},
                                         {0.207, 0.372, 0.553},
                                         {0.164, 0.471, 0.558},
                                         {0.128, 0.567, 0.551},
                                         {0.135, 0.659, 0.518},
                                         {0.478, 0.821, 0.318},
                                         {0.993, 0.906, 0.144}}};
/// The pictures' colour for a node without a value.
constexpr Rgb NO_VALUE = {0xc7 / 255.0, 0xc7 / 255.0, 0xc7 / 255.0};

Rgb rampColour(double t) {
  const double at = std::clamp(t, 0.0, 1.0) * (VIRIDIS.size() - 1);
  const std::size_t low = std::min<std::size_t>(std::size_t(at), VIRIDIS.size() - 2);
  const double f = at - double(low);
  const Rgb &a = VIRIDIS[low], &b = VIRIDIS[low + 1];
  return {a.red + f * (b.red - a.red), a.green + f * (b.green - a.green),
          a.blue + f * (b.blue - a.blue)};
}

bool sameColour(const Rgb &a, const Rgb &b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

/// True when the column is numeric with more distinct values than the categorical palette has.
bool wantsRamp(const AttributeColumn &column, std::size_t nodeCount) {
  if (column.kind() != AttributeColumn::Kind::Number) return false;
  std::unordered_set<double> seen;
  for (std::size_t node = 0; node < nodeCount; ++node) {
    const std::optional<double> value = column.number(node);
    if (column.has(node) && value && std::isfinite(*value)) seen.insert(*value);
    if (seen.size() > NodeColouring::paletteSize()) return true;
  }
  return false;
}

void categories(PageColours &page, const NodeColouring &colouring, std::size_t nodeCount) {
  for (const auto &entry : colouring.legend())
    page.palette.push_back(entry.colour);
  if (page.palette.empty() && nodeCount > 0) page.palette.push_back(colouring.colourOf(0));
  page.legend = colouring.legend();
  page.codes.resize(nodeCount);
  // Every colour NodeColouring gives is in its legend, so each node finds its own.
  for (std::size_t node = 0; node < nodeCount; ++node) {
    const Rgb &colour = colouring.colourOf(node);
    for (std::size_t i = 0; i < page.palette.size(); ++i)
      if (sameColour(page.palette[i], colour)) page.codes[node] = std::uint8_t(i);
  }
}

void ramp(PageColours &page, const AttributeColumn &column, std::size_t nodeCount) {
  page.kind = PageColours::Kind::Ramp;
  page.rampMin = std::numeric_limits<double>::infinity();
  page.rampMax = -page.rampMin;
  for (std::size_t node = 0; node < nodeCount; ++node) {
    const std::optional<double> value = column.has(node) ? column.number(node) : std::nullopt;
    if (!value || !std::isfinite(*value)) continue;
    page.rampMin = std::min(page.rampMin, *value);
    page.rampMax = std::max(page.rampMax, *value);
  }
  for (unsigned step = 0; step < PageColours::rampSteps; ++step)
    page.palette.push_back(rampColour(step / double(PageColours::rampSteps - 1)));
  page.palette.push_back(NO_VALUE);
  for (const Rgb &stop : VIRIDIS)
    page.rampStops.push_back(stop);
  const double span = page.rampMax - page.rampMin;
  page.codes.assign(nodeCount, std::uint8_t(PageColours::rampSteps));
  bool missing = false;
  for (std::size_t node = 0; node < nodeCount; ++node) {
    const std::optional<double> value = column.has(node) ? column.number(node) : std::nullopt;
    if (!value || !std::isfinite(*value)) {
      missing = true;
      continue;
    }
    const double t = span > 0 ? (*value - page.rampMin) / span : 0.0;
    page.codes[node] = std::uint8_t(std::lround(t * (PageColours::rampSteps - 1)));
  }
  if (missing) page.legend.push_back({"(no value)", NO_VALUE});
}
} // namespace

PageColours PageColours::of(const GraphDocument &document, const std::string &colorBy) {
  PageColours page;
  const std::size_t n = document.graph.nodeCount();
  const AttributeColumn *column = colorBy.empty() ? nullptr : document.findNodeColumn(colorBy);
  if (!column) {
    categories(page, NodeColouring(n), n);
    return page;
  }
  page.attribute = colorBy;
  if (wantsRamp(*column, n)) {
    ramp(page, *column, n);
    return page;
  }
  page.kind = Kind::Categories;
  categories(page, NodeColouring(n, *column), n);
  return page;
}

std::string PageColours::hex(const Rgb &colour) { return hexText(colour); }
