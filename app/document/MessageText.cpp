/*
 * Walks the message from one quoted part to the next, copying the text between them and shortening
 * what is inside. Everything copied passes through appendShown, which escapes control bytes. The
 * quoted limit counts bytes before escaping, the overall limit those after it.
 */
#include "MessageText.h"

namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

/// The longest prefix of `text` of at most `bytes` bytes that ends at a
/// character boundary (UTF-8 continuation bytes are 10xxxxxx).
std::size_t cutAt(std::string_view text, std::size_t bytes) {
  // Returning here keeps text[bytes] in range below. Cutting a two-byte character at 1 finds a
  // continuation byte and steps back to 0.
  if (bytes >= text.size()) return text.size();
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return bytes;
}

void appendShown(std::string &out, std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!isControl(c)) {
      out += ch;
      continue;
    }
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  }
}

} // namespace

std::string messageText(std::string_view message) {
  std::string shown;
  std::size_t pos = 0;
  while (pos < message.size() && shown.size() < MAX_MESSAGE) {
    const std::size_t open = message.find('\'', pos);
    const std::size_t close = open == std::string_view::npos ? open : message.find('\'', open + 1);
    // A quote without a partner ends the pairing: the rest is copied whole, and just the overall
    // limit shortens it.
    if (close == std::string_view::npos) {
      appendShown(shown, message.substr(pos));
      break;
    }
    appendShown(shown, message.substr(pos, open + 1 - pos));
    const std::string_view quoted = message.substr(open + 1, close - open - 1);
    const std::size_t kept = cutAt(quoted, MAX_QUOTED);
    appendShown(shown, quoted.substr(0, kept));
    if (kept < quoted.size()) shown += "...";
    shown += '\'';
    pos = close + 1;
  }
  if (shown.size() > MAX_MESSAGE) {
    shown.resize(cutAt(shown, MAX_MESSAGE));
    shown += "...";
  }
  return shown;
}
