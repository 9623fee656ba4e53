/*
 * Converts between code points and UTF-8 bytes and checks that bytes are well-formed. The check
 * and the decoder belong together: decodeUtf8 takes the length from the lead byte alone and does
 * not test the bytes that follow, so text should pass invalidUtf8Offset first.
 */
#include "Utf8.h"

#include <cstring>

// The lead byte carries the top bits and each further byte six more: 0xE9 gives 0xC0 | 3 = 0xC3,
// then 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string &out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x110000) {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
} // namespace

std::size_t invalidUtf8Offset(std::string_view text) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    // Eight ASCII bytes at a time: most graph files are nearly all ASCII.
    while (pos + 8 <= size) {
      std::uint64_t word;
      // Copying into a word avoids an unaligned read through a cast pointer.
      std::memcpy(&word, bytes + pos, 8);
      // The mask picks the top bit of each byte, so a nonzero result means at least one of the
      // eight is not ASCII.
      if (word & 0x8080808080808080ull) break;
      pos += 8;
    }
    if (pos == size) break;
    const unsigned char lead = bytes[pos];
    if (lead < 0x80) {
      ++pos;
      continue;
    }
    // The second byte's range rules out overlong forms, surrogates and
    // values beyond U+10FFFF (the table of RFC 3629).
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2;
    else if (lead == 0xE0)
      length = 3, low = 0xA0;
    else if (lead == 0xED)
      length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF)
      length = 3;
    else if (lead == 0xF0)
      length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
      length = 4;
    else if (lead == 0xF4)
      length = 4, high = 0x8F;
    else
      return pos;
    // The length is tested first, so no byte past the end is read; a sequence cut off by the end
    // reports its lead byte.
    if (pos + length > size || bytes[pos + 1] < low || bytes[pos + 1] > high) return pos;
    for (std::size_t i = 2; i < length; ++i)
      if (!isContinuation(bytes[pos + i])) return pos;
    pos += length;
  }
  return std::string_view::npos;
}

std::string latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) appendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::uint32_t decodeUtf8(std::string_view text, std::size_t &pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for one, two or three extra bytes. E2 82
  // AC starts as 2, becomes 0x82, then 0x20AC.
  std::uint32_t code = lead & (0x3F >> extra);
  for (std::size_t i = 0; i < extra && pos < text.size(); ++i)
    code = (code << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  return code;
}
