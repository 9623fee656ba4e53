#include "ExactNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
template <typename T> std::string shortestText(T value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}
} // namespace

std::string floatText(float value) { return shortestText(value); }

std::string doubleText(double value) { return shortestText(value); }

double floatAsShortDouble(float value) {
  const std::string text = floatText(value);
  double parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Reading the text as a double and then narrowing rounds twice; in the rare
  // case that lands on the other float, the exact widening is the safe answer.
  if (ec != std::errc() || static_cast<float>(parsed) != value) return value;
  return parsed;
}

std::string numberText(double value) {
  // 2^63: the magnitude below which a whole double converts to int64 exactly.
  if (std::trunc(value) != value || !(std::fabs(value) < 9223372036854775808.0))
    return doubleText(value);
  char text[24];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value));
  return std::string(text, end);
}
