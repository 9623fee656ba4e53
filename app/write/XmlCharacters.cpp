#include "XmlCharacters.h"

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

/// The length of the character at `pos` that XML cannot hold, 0 if it can.
std::size_t forbiddenAt(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x20) return byte == '\t' || byte == '\n' || byte == '\r' ? 0 : 1;
  // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
  if (byte == 0xEF && pos + 2 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0xBF &&
      (static_cast<unsigned char>(text[pos + 2]) & 0xFE) == 0xBE)
    return 3;
  return 0;
}

} // namespace

std::string xmlCharacters(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = forbiddenAt(text, pos);
    if (length == 0) {
      ++pos;
      continue;
    }
    out.append(text.substr(copied, pos - copied)).append(REPLACEMENT);
    pos += length;
    copied = pos;
  }
  if (copied == 0) return std::string(text);
  return out.append(text.substr(copied));
}
