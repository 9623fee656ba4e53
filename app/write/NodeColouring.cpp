/*
 * Gives each node an index into a small colour table and builds the matching legend. of() resolves
 * the attribute name and the constructor chooses between a continuous ramp and categories; ramp()
 * and categorise() then fill the table, the indices and the legend together. Indices are bytes, so
 * the table, with its extra entries for other and missing values, must stay within 256 colours.
 * check() resolves names the same way and explains a bad choice, whereas of() falls back to one
 * colour when it finds no column.
 */
#include "NodeColouring.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "CategoryPalette.h"

namespace {
// viridis at nine even steps.
const std::vector<Rgb> VIRIDIS = {
    {0.267, 0.005, 0.329}, {0.282, 0.141, 0.458}, {0.254, 0.265, 0.530},
    {0.207, 0.372, 0.553}, {0.164, 0.471, 0.558}, {0.128, 0.567, 0.551},
    {0.135, 0.659, 0.518}, {0.478, 0.821, 0.318}, {0.993, 0.906, 0.144}};

constexpr std::string_view RAMP_SUFFIX = ":ramp", CATEGORY_SUFFIX = ":category";

// Interpolates between neighbouring stops. Capping `low` at the last but one keeps low + 1 in
// range: with nine stops, t = 1 gives at = 8, low = 7 and f = 1, which is exactly the last stop.
Rgb rampColour(double t) {
  const double at = std::clamp(t, 0.0, 1.0) * double(VIRIDIS.size() - 1);
  const std::size_t low = std::min<std::size_t>(std::size_t(at), VIRIDIS.size() - 2);
  const double f = at - double(low);
  const Rgb &a = VIRIDIS[low], &b = VIRIDIS[low + 1];
  return {a.red + f * (b.red - a.red), a.green + f * (b.green - a.green),
          a.blue + f * (b.blue - a.blue)};
}

/// The value of `text` when all of it is one finite number.
std::optional<double> wholeNumber(const std::string &text) {
  // Empty text fails to parse, "12 " stops before the end, and "inf" parses but is not finite, so
  // all three count as text.
  double value = 0;
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Treats NaN and infinities as absent, since they would spoil the grouping in wantsRamp() and the
// range in ramp().
std::optional<double> finiteValue(const AttributeColumn &column, std::size_t node) {
  if (!column.has(node)) return std::nullopt;
  const std::optional<double> value = column.number(node);
  return value && std::isfinite(*value) ? value : std::nullopt;
}

/// The kind `colorBy` asks for by its suffix, when the attribute is named without it.
std::optional<NodeColouring::Kind> askedKind(const GraphDocument &document,
                                             const std::string &colorBy) {
  // An attribute whose full name really ends in ":ramp" or ":category" takes precedence over
  // reading the suffix as a request.
  if (document.findNodeColumn(colorBy)) return std::nullopt;
  if (colorBy.ends_with(RAMP_SUFFIX)) return NodeColouring::Kind::Ramp;
  if (colorBy.ends_with(CATEGORY_SUFFIX)) return NodeColouring::Kind::Categories;
  return std::nullopt;
}
} // namespace

// With an attribute "weight" and none called "weight:ramp", the latter resolves to "weight". A
// name without a recognised suffix is returned unchanged, whether or not it exists.
std::string NodeColouring::attributeOf(const GraphDocument &document, const std::string &colorBy) {
  const std::optional<Kind> kind = askedKind(document, colorBy);
  if (!kind) return colorBy;
  const std::size_t suffix = *kind == Kind::Ramp ? RAMP_SUFFIX.size() : CATEGORY_SUFFIX.size();
  return colorBy.substr(0, colorBy.size() - suffix);
}

bool NodeColouring::check(const GraphDocument &document, const std::string &colorBy,
                          std::string &error) {
  if (colorBy.empty()) return true;
  const std::string name = attributeOf(document, colorBy);
  const AttributeColumn *column = document.findNodeColumn(name);
  if (!column) {
    std::string names;
    for (const auto &c : document.nodeColumns()) names += (names.empty() ? "" : ", ") + c->name();
    error = "no node attribute \"" + name + "\" to colour by (" +
            (names.empty() ? "there are no node attributes" : "node attributes: " + names) + ")";
    return false;
  }
  // Comparing the optional with a Kind is false when no kind was asked for, so a plain name passes
  // for text columns.
  if (askedKind(document, colorBy) == Kind::Ramp &&
      column->kind() != AttributeColumn::Kind::Number) {
    error = "node attribute \"" + name + "\" holds text, which has no ramp (--color-by " + name +
            ":category or " + name + ")";
    return false;
  }
  return true;
}

// Repeats the name lookup of check() but not its test for a ramp on text, so that request has to
// be refused beforehand.
NodeColouring NodeColouring::of(const GraphDocument &document, const std::string &colorBy) {
  const std::size_t n = document.graph.nodeCount();
  const AttributeColumn *column =
      colorBy.empty() ? nullptr : document.findNodeColumn(attributeOf(document, colorBy));
  return column ? NodeColouring(n, *column, askedKind(document, colorBy)) : NodeColouring(n);
}

std::size_t NodeColouring::paletteSize() { return CategoryPalette::SIZE; }

const std::vector<Rgb> &NodeColouring::rampStops() { return VIRIDIS; }

NodeColouring::NodeColouring(std::size_t nodeCount)
    : colours_{CategoryPalette::colours()[0]}, colourIndex_(nodeCount, 0) {}

NodeColouring::NodeColouring(std::size_t nodeCount, const AttributeColumn &column,
                             std::optional<Kind> kind)
    : colourIndex_(nodeCount, 0) {
  // An explicit suffix overrides the automatic choice.
  if (kind ? *kind == Kind::Ramp : wantsRamp(column, nodeCount))
    ramp(column, nodeCount);
  else
    categorise(column, nodeCount);
}

// Chooses a ramp for numbers that look like a scale rather than a set of codes. Few distinct
// values mean categories, and beyond the palette's size a single fractional value is enough for a
// ramp. Whole numbers get one only if the largest groups the palette could colour hold under half
// of the valued nodes: of 1000 nodes, 400 in those groups gives a ramp, 600 gives categories.
bool NodeColouring::wantsRamp(const AttributeColumn &column, std::size_t nodeCount) {
  if (column.kind() != AttributeColumn::Kind::Number) return false;
  std::unordered_map<double, std::size_t> groups;
  std::size_t valued = 0;
  bool whole = true;
  for (std::size_t node = 0; node < nodeCount; ++node) {
    const std::optional<double> value = finiteValue(column, node);
    if (!value) continue;
    ++groups[*value];
    ++valued;
    whole = whole && *value == std::floor(*value);
  }
  if (groups.size() <= paletteSize()) return false;
  if (!whole) return true;
  std::vector<std::size_t> sizes;
  for (const auto &[value, size] : groups) sizes.push_back(size);
  // The early return for small group counts guarantees that this position exists. Partitioning is
  // enough, because the largest sizes are only summed.
  std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(paletteSize()), sizes.end(),
                   std::greater<>());
  std::size_t largest = 0;
  for (std::size_t i = 0; i < paletteSize(); ++i) largest += sizes[i];
  return 2 * largest < valued;
}

void NodeColouring::categorise(const AttributeColumn &column, std::size_t nodeCount) {
  kind_ = Kind::Categories;
  const std::vector<Rgb> &palette = CategoryPalette::colours();
  colours_ = palette;
  // These positions must match the order of the two push_back calls below: palette first, then
  // other, then missing.
  const auto other = std::uint8_t(palette.size()), missing = std::uint8_t(palette.size() + 1);
  colours_.push_back(CategoryPalette::OTHER);
  colours_.push_back(CategoryPalette::MISSING);
  std::unordered_map<std::string, std::size_t> groupSize;
  bool anyMissing = false;
  for (std::size_t node = 0; node < nodeCount; ++node) {
    if (column.has(node))
      ++groupSize[column.text(node)];
    else
      anyMissing = true;
  }
  std::vector<std::string> values;
  for (const auto &[value, size] : groupSize) values.push_back(value);
  // The hash map's order is unspecified; sorting first makes ties, and so the colours, come out
  // the same on each run.
  std::sort(values.begin(), values.end(), legendOrder);
  // The largest groups keep a colour; among equal sizes, those first in the legend.
  std::vector<std::string> kept = values;
  std::stable_sort(kept.begin(), kept.end(), [&](const std::string &a, const std::string &b) {
    return groupSize[a] > groupSize[b];
  });
  if (kept.size() > palette.size()) kept.resize(palette.size());
  // Back from size order to legend order, so that palette colours are handed out in the order the
  // legend lists them.
  std::sort(kept.begin(), kept.end(), legendOrder);
  std::unordered_map<std::string, std::uint8_t> indexOfValue;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    indexOfValue[kept[i]] = std::uint8_t(i);
    legend_.push_back({kept[i].empty() ? "(empty)" : kept[i], palette[i]});
  }
  for (std::size_t node = 0; node < nodeCount; ++node) {
    if (!column.has(node)) {
      colourIndex_[node] = missing;
      continue;
    }
    const auto found = indexOfValue.find(column.text(node));
    // A value that lost its place to larger groups shares the "other" colour.
    colourIndex_[node] = found == indexOfValue.end() ? other : found->second;
  }
  if (values.size() > kept.size()) {
    // With a palette of P colours and P + 3 distinct values, the entry reads "other (3 more
    // values)".
    const std::size_t otherValues = values.size() - kept.size();
    legend_.push_back({"other (" + std::to_string(otherValues) +
                           (otherValues == 1 ? " more value)" : " more values)"),
                       CategoryPalette::OTHER});
  }
  if (anyMissing) legend_.push_back({"(no value)", CategoryPalette::MISSING});
}

void NodeColouring::ramp(const AttributeColumn &column, std::size_t nodeCount) {
  kind_ = Kind::Ramp;
  // Starting from an inverted infinite range lets the first finite value set both ends.
  rampLow_ = std::numeric_limits<double>::infinity();
  rampHigh_ = -rampLow_;
  for (std::size_t node = 0; node < nodeCount; ++node)
    if (const std::optional<double> value = finiteValue(column, node)) {
      rampLow_ = std::min(rampLow_, *value);
      rampHigh_ = std::max(rampHigh_, *value);
    }
  for (unsigned step = 0; step < RAMP_STEPS; ++step)
    colours_.push_back(rampColour(step / double(RAMP_STEPS - 1)));
  // Lands at index RAMP_STEPS, just after the ramp's colours, which is the index given to nodes
  // without a finite value.
  colours_.push_back(CategoryPalette::MISSING);
  const double span = rampHigh_ - rampLow_;
  bool missing = false;
  for (std::size_t node = 0; node < nodeCount; ++node) {
    const std::optional<double> value = finiteValue(column, node);
    if (!value) {
      colourIndex_[node] = std::uint8_t(RAMP_STEPS);
      missing = true;
      continue;
    }
    // When all values are equal the span is 0; the test avoids 0/0 and gives those nodes the
    // lowest colour. With a range of 10 to 30, the value 25 gives t = 0.75.
    const double t = span > 0 ? (*value - rampLow_) / span : 0.0;
    colourIndex_[node] = std::uint8_t(std::lround(t * (RAMP_STEPS - 1)));
  }
  // Without a finite value the range is still infinite; zeros give the legend's bar printable
  // ends.
  if (!std::isfinite(rampLow_)) rampLow_ = rampHigh_ = 0;
  if (missing) legend_.push_back({"(no value)", CategoryPalette::MISSING});
}

// Orders numbers by value, so "9" precedes "10", and puts them before other text. Equal numbers
// written differently, such as "1" and "1.0", are ordered as text, so distinct strings never tie
// and the sorts have one possible result.
bool NodeColouring::legendOrder(const std::string &a, const std::string &b) {
  const std::optional<double> x = wholeNumber(a), y = wholeNumber(b);
  if (x && y) return *x < *y || (*x == *y && a < b);
  if (x || y) return x.has_value(); // numbers first
  return a < b;
}
