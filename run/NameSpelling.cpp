/*
 * Matches a typed name against a list, in steps from strict to loose. An exact match is preferred
 * to one that ignores case, and a suggestion is sought first by edit distance and only then as a
 * part of a longer name. All loose comparisons go through the same folding of characters, so they
 * agree on what counts as equal. The functions keep no state between calls.
 */
#include "NameSpelling.h"

#include <algorithm>
#include <numeric>

namespace {

/// Letters in lower case and '_' as a blank, as names are compared: "LinLog
/// Multilevel" is also typed "linlog_multilevel" (or as a Python keyword).
char folded(char c) {
  if (c == '_') return ' ';
  // Only A to Z are changed, whatever the locale; other bytes, such as those of UTF-8 letters, are
  // compared as they are.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because `std::equal` reads as many characters from `b` as `a`
  // has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return folded(x) == folded(y); });
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char x, char y) { return folded(x) == folded(y); }) != text.end();
}

/// Edits (insert, remove, replace, swap two neighbours) from `a` to `b`,
/// ignoring case: the optimal string alignment distance, over three rows.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // Rows i - 2, i - 1 and i of the distance table; the oldest is needed only for swapped
  // neighbours.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  // Row 0: reaching the first j letters of `b` from nothing takes j insertions.
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = folded(a[i - 1]) == folded(b[j - 1]);
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      // The last two letters are each other's reverse, so one edit is added to the distance before
      // both: "abdc" to "abcd" costs 1, not 2.
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
          folded(a[i - 2]) == folded(b[j - 1]))
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    // After both swaps `before` holds row i - 1 and `previous` row i; `current` holds the oldest
    // row, which the next round overwrites.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  // The rotation has left the last row in `previous`. For an empty `a` that is still row 0, giving
  // the length of `b`.
  return previous[b.size()];
}

bool nearEnough(std::size_t distance, std::size_t typedSize, std::size_t nameSize) {
  // Sizes 6 and 9 allow 3 edits, sizes 2 and 3 allow 1. The second condition keeps a name from
  // being suggested when every letter of the shorter one could have been replaced.
  const std::size_t allowed = std::max<std::size_t>(1, std::max(typedSize, nameSize) / 3);
  return distance <= allowed && distance < std::min(typedSize, nameSize);
}

/// The only name that holds `typed` (three letters or more), or "".
std::string onlyNameHolding(std::string_view typed, const std::vector<std::string> &names) {
  if (typed.size() < 3) return "";
  std::string found;
  for (const std::string &name : names)
    if (containsIgnoringCase(name, typed)) {
      if (!found.empty()) return "";
      found = name;
    }
  return found;
}

} // namespace

const std::string *sameName(std::string_view typed, const std::vector<std::string> &names) {
  // A separate first pass, so that an exact name wins even where another entry differs from it in
  // case alone. The result points into `names` and is valid only as long as that vector is
  // unchanged.
  const auto exact = std::find(names.begin(), names.end(), typed);
  if (exact != names.end()) return &*exact;
  const std::string *found = nullptr;
  for (const std::string &name : names)
    if (equalIgnoringCase(name, typed)) {
      if (found) return nullptr;
      found = &name;
    }
  return found;
}

std::string nearestName(std::string_view typed, const std::vector<std::string> &names) {
  const std::string *nearest = nullptr;
  std::size_t nearestDistance = 0;
  for (const std::string &name : names) {
    const std::size_t distance = editDistance(typed, name);
    // The strict comparison keeps the first of equally near names.
    if (nearEnough(distance, typed.size(), name.size()) &&
        (!nearest || distance < nearestDistance)) {
      nearest = &name;
      nearestDistance = distance;
    }
  }
  // "multilevel" is 7 edits from "LinLog Multilevel", whose 17 letters allow 5, so it is found
  // only by this second search.
  return nearest ? *nearest : onlyNameHolding(typed, names);
}

std::string didYouMean(std::string_view typed, const std::vector<std::string> &names, bool quoted) {
  const std::string nearest = nearestName(typed, names);
  if (nearest.empty()) return "";
  return ", did you mean " + (quoted ? "\"" + nearest + "\"" : nearest) + "?";
}

std::string quotedNames(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
  return text.empty() ? "none" : text;
}
