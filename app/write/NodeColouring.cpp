#include "NodeColouring.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace {
constexpr Rgb hex(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// Tableau 20 without its greys, strong colours first so that up to nine
// categories never get two shades of one hue.
constexpr std::array PALETTE = {
    hex(0x1f77b4), hex(0xff7f0e), hex(0x2ca02c), hex(0xd62728), hex(0x9467bd), hex(0x8c564b),
    hex(0xe377c2), hex(0xbcbd22), hex(0x17becf), hex(0xaec7e8), hex(0xffbb78), hex(0x98df8a),
    hex(0xff9896), hex(0xc5b0d5), hex(0xc49c94), hex(0xf7b6d2), hex(0xdbdb8d), hex(0x9edae5)};
constexpr Rgb OTHER = hex(0x7f7f7f);
constexpr Rgb MISSING = hex(0xc7c7c7);

/// The value of `text` when all of it is one finite number.
std::optional<double> wholeNumber(const std::string &text) {
  double value = 0;
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}
} // namespace

int colourByte(double component) {
  return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

std::string hexText(const Rgb &colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colourByte(colour.red), colourByte(colour.green),
                colourByte(colour.blue));
  return text;
}

std::size_t NodeColouring::paletteSize() { return PALETTE.size(); }

NodeColouring::NodeColouring(std::size_t nodeCount)
    : colours_{PALETTE[0]}, colourIndex_(nodeCount, 0) {}

NodeColouring::NodeColouring(std::size_t nodeCount, const AttributeColumn &column)
    : colours_(PALETTE.begin(), PALETTE.end()), colourIndex_(nodeCount, 0) {
  const std::uint8_t other = PALETTE.size();
  const std::uint8_t missing = PALETTE.size() + 1;
  colours_.push_back(OTHER);
  colours_.push_back(MISSING);
  // The distinct values in legend order take the palette's colours one by one.
  std::unordered_map<std::string, std::uint8_t> indexOfValue;
  std::vector<std::string> values;
  bool anyMissing = false;
  for (std::size_t node = 0; node < nodeCount; ++node) {
    if (!column.has(node)) {
      anyMissing = true;
      continue;
    }
    std::string value = column.text(node);
    if (indexOfValue.try_emplace(value, other).second) values.push_back(std::move(value));
  }
  std::sort(values.begin(), values.end(), legendOrder);
  for (std::size_t i = 0; i < values.size() && i < PALETTE.size(); ++i) {
    indexOfValue[values[i]] = static_cast<std::uint8_t>(i);
    legend_.push_back({values[i].empty() ? "(empty)" : values[i], PALETTE[i]});
  }
  for (std::size_t node = 0; node < nodeCount; ++node)
    colourIndex_[node] = column.has(node) ? indexOfValue[column.text(node)] : missing;
  if (values.size() > PALETTE.size()) {
    const std::size_t otherValues = values.size() - PALETTE.size();
    legend_.push_back({"other (" + std::to_string(otherValues) +
                           (otherValues == 1 ? " more value)" : " more values)"),
                       OTHER});
  }
  if (anyMissing) legend_.push_back({"(no value)", MISSING});
}

bool NodeColouring::legendOrder(const std::string &a, const std::string &b) {
  const std::optional<double> x = wholeNumber(a), y = wholeNumber(b);
  if (x && y) return *x < *y || (*x == *y && a < b);
  if (x || y) return x.has_value(); // numbers first
  return a < b;
}
