/*
 * Cuts GML text into tokens on demand and undoes the escapes of strings as a separate step. Each
 * call of next() skips white space and comments, notes the position, and then chooses by the first
 * character what to scan; number() takes over for digits, signs and dots. All scanning moves the
 * shared pos_, and line_ and lineStart_ must follow each newline passed, or reported positions
 * drift. Tokens are views into the text given to the constructor, so that text must outlive them.
 */
#include "GmlTokenizer.h"

#include <charconv>
#include <cstdint>

#include "ReadFailure.h"
#include "Utf8.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isKeyStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isKeyChar(char c) { return isKeyStart(c) || isDigit(c); }

/// The character of the entity "&...;" whose inside is `name`, if known.
bool decodeEntity(std::string_view name, std::string &out) {
  if (name == "quot")
    out += '"';
  else if (name == "amp")
    out += '&';
  else if (name == "lt")
    out += '<';
  else if (name == "gt")
    out += '>';
  else if (name == "apos")
    out += '\'';
  else if (name.size() > 1 && name[0] == '#') {
    // For "#x41" the digits are "41" in base 16, which gives 65, the letter A; "#65" gives the
    // same in base 10.
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    // For an unsigned type from_chars takes no sign, and it reports a value beyond 32 bits in ec.
    // Comparing end with the end of the digits refuses a tail, as in "12z". Surrogates and codes
    // above 0x10FFFF have no valid UTF-8 form.
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // "&#0;" stays as written: a NUL would cut the text short in other tools.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || code == 0 ||
        code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    appendUtf8(out, code);
  } else {
    return false;
  }
  return true;
}

} // namespace

// Copies plain runs whole and handles one '&' or backslash per round; pos is the first byte not
// yet copied. Replaced text is not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
std::string GmlTokenizer::decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find_first_of("&\\", pos);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(pos, amp - pos));
    if (text[amp] == '\\') {
      // An escaped pair yields its second character and advances by 2. Any other backslash is
      // copied alone, so the character after it, perhaps an '&', is still examined.
      const bool escape = amp + 1 < text.size() && (text[amp + 1] == '"' || text[amp + 1] == '\\');
      out += escape ? text[amp + 1] : '\\';
      pos = amp + (escape ? 2 : 1);
      continue;
    }
    // The limit of 10 covers the longest code in range without leading zeros: in "&#1114111;" the
    // ';' stands 9 bytes after the '&'.
    const std::size_t semi = text.find(';', amp);
    // Entities are short; a lone '&' stays as it is.
    if (semi != std::string_view::npos && semi - amp <= 10 &&
        decodeEntity(text.substr(amp + 1, semi - amp - 1), out)) {
      pos = semi + 1;
    } else {
      out += '&';
      pos = amp + 1;
    }
  }
  out.append(text.substr(pos));
  return out;
}

void GmlTokenizer::skipSpaceAndComments() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    // lineStart_ is set after the increment, so the first byte of the new line has column 1. A
    // '\r' is plain space, hence "\r\n" counts as one line end.
    if (c == '\n') {
      ++pos_;
      ++line_;
      lineStart_ = pos_;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (c == '#') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else {
      return;
    }
  }
}

// Expects pos_ on a digit, sign or dot; next() has already set the token's position, which the
// error below uses.
GmlToken GmlTokenizer::number(GmlToken token) {
  const std::size_t start = pos_;
  if (text_[pos_] == '+' || text_[pos_] == '-') ++pos_;
  if (pos_ < text_.size() && isKeyStart(text_[pos_])) {
    // A signed "inf" or "nan", as some writers spell non-finite values.
    while (pos_ < text_.size() && isKeyChar(text_[pos_])) ++pos_;
    token.kind = GmlToken::Kind::Real;
    token.text = text_.substr(start, pos_ - start);
    return token;
  }
  // Counts digits on both sides of the dot, so ".5" and "5." pass while "." or "-" alone fails.
  std::size_t digits = 0;
  while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_, ++digits;
  token.kind = GmlToken::Kind::Integer;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    token.kind = GmlToken::Kind::Real;
    ++pos_;
    while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_, ++digits;
  }
  if (digits > 0 && pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    // pos_ moves on only if a digit follows: for "1e" it stays on the 'e', which the glued check
    // then refuses.
    std::size_t exponent = pos_ + 1;
    if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-')) ++exponent;
    if (exponent < text_.size() && isDigit(text_[exponent])) {
      token.kind = GmlToken::Kind::Real;
      pos_ = exponent;
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    }
  }
  // "12abc" or "1.2.3" is one bad number, not a number and a key.
  const bool glued = pos_ < text_.size() && (isKeyChar(text_[pos_]) || text_[pos_] == '.');
  while (pos_ < text_.size() && (isKeyChar(text_[pos_]) || text_[pos_] == '.')) ++pos_;
  if (digits == 0 || glued)
    throw ReadFailure(token.line, token.column,
                      "bad number '" + std::string(text_.substr(start, pos_ - start)) + "'");
  token.text = text_.substr(start, pos_ - start);
  return token;
}

GmlToken GmlTokenizer::next() {
  skipSpaceAndComments();
  GmlToken token;
  token.line = line_;
  token.column = column();
  // The default kind is End, so further calls at the end keep returning it.
  if (pos_ == text_.size()) return token;
  const char c = text_[pos_];
  if (c == '[' || c == ']') {
    token.kind = c == '[' ? GmlToken::Kind::Open : GmlToken::Kind::Close;
    token.text = text_.substr(pos_++, 1);
    return token;
  }
  if (c == '"') {
    const std::size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      // graph-tool escapes quotes and backslashes with a backslash.
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size() &&
          (text_[pos_ + 1] == '"' || text_[pos_ + 1] == '\\'))
        ++pos_;
      // Strings may span lines, so newlines are counted here too; the token keeps the position of
      // its opening quote.
      if (text_[pos_] == '\n') {
        ++line_;
        lineStart_ = pos_ + 1;
      }
      ++pos_;
    }
    if (pos_ == text_.size())
      throw ReadFailure(token.line, token.column,
                        "unexpected end of file in a string that starts here");
    token.kind = GmlToken::Kind::String;
    token.text = text_.substr(start, pos_ - start);
    ++pos_;
    return token;
  }
  if (isDigit(c) || c == '-' || c == '+' || c == '.') return number(token);
  if (isKeyStart(c)) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && isKeyChar(text_[pos_])) ++pos_;
    token.kind = GmlToken::Kind::Key;
    token.text = text_.substr(start, pos_ - start);
    return token;
  }
  // char may be signed, and a negative value would give a negative index into hex.
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte >= 0x7F) {
    static const char hex[] = "0123456789abcdef";
    throw ReadFailure(token.line, token.column,
                      std::string("unexpected byte 0x") + hex[byte >> 4] + hex[byte & 15]);
  }
  throw ReadFailure(token.line, token.column, "unexpected character '" + std::string(1, c) + "'");
}
