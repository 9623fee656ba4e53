/*
 * Walks a byte string one character at a time, copying whole valid UTF-8 sequences and replacing
 * what cannot be drawn. A malformed sequence costs one '?' for its first byte only, and reading
 * resumes at the very next byte.
 */
#include "PictureText.h"

namespace {
/// Length of the UTF-8 sequence that starts at `i`, or 0 when it is malformed.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // 0xc0 and 0xc1 could only start overlong forms, and leads from 0xf5 up would pass U+10FFFF.
  std::size_t length = lead < 0x80                   ? 1
                       : lead >= 0xc2 && lead < 0xe0 ? 2
                       : lead >= 0xe0 && lead < 0xf0 ? 3
                       : lead >= 0xf0 && lead < 0xf5 ? 4
                                                     : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  // Overlong forms, surrogates and code points above U+10FFFF.
  if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) ||
      (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second >= 0x90))
    return 0;
  return length;
}
} // namespace

std::string displayText(std::string_view text, std::size_t maxCharacters) {
  std::string result;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Tested only while text is left, so with a limit of 3 "abc" stays whole and "abcd" becomes
    // "abc" plus the ellipsis.
    if (characters == maxCharacters) {
      result += "\u2026";
      break;
    }
    const std::size_t length = sequenceLength(text, i);
    if (length == 0) {
      result += '?';
      ++i;
    } else if (length == 1 && static_cast<unsigned char>(text[i]) < 0x20) {
      result += ' ';
      ++i;
    } else {
      result.append(text.substr(i, length));
      i += length;
    }
    ++characters;
  }
  return result;
}
