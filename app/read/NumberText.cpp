/*
 * Wraps std::from_chars so that a number counts only when it takes up the whole text.
 */
#include "NumberText.h"

#include <charconv>

bool parseDouble(std::string_view text, double &value) {
  const char *first = text.data();
  const char *last = first + text.size();
  // from_chars takes a '-' but no '+'; a second sign after it is still refused.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && (*first == '-' || *first == '+')) return false;
  }
  if (first == last) return false;
  // "1.5x" stops short of the end and "1e999" is out of range: both give false. `value` may be
  // overwritten even then.
  auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last;
}

bool parseUnsigned(std::string_view text, std::uint64_t &value) {
  const char *first = text.data();
  const char *last = first + text.size();
  if (first == last) return false;
  auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last;
}
