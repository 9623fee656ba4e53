#pragma once
// The tokens of GML: keys, numbers, strings and the brackets of lists.
#include <cstddef>
#include <string>
#include <string_view>

/// One token and where it starts (1-based line and byte column).
struct GmlToken {
  enum class Kind { Key, Integer, Real, String, Open, Close, End };
  Kind kind = Kind::End;
  /// The token's text; a string's without its quotes and still encoded.
  std::string_view text;
  std::size_t line = 1;
  std::size_t column = 1;
};

/// Splits GML text into tokens, one at a time. A string runs to the next '"'
/// that no backslash escapes (\" as graph-tool writes). '#' starts a comment that runs
/// to the end of the line. Numbers are integers or reals with an optional
/// sign and exponent; "inf" and "nan" after a sign are reals too (unsigned
/// they are keys, which the parser takes as numbers where a value belongs).
class GmlTokenizer {
public:
  /// A UTF-8 byte order mark at the start is skipped (columns still count it).
  explicit GmlTokenizer(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }
  /// The next token; Kind::End at the end. Throws ReadFailure on a character
  /// that starts no token and on a string without its closing quote.
  GmlToken next();
  /// A string token's text with the character entities (&quot;, &amp;, &lt;,
  /// &gt;, &apos;, &#N; and &#xN;) and graph-tool's backslash escapes (\" and
  /// \\) replaced by what they stand for; other backslashes stay as written.
  static std::string decode(std::string_view text);

private:
  void skipSpaceAndComments();
  GmlToken number(GmlToken token);
  std::size_t column() const { return pos_ - lineStart_ + 1; }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
};
