#pragma once
// UTF-8: encoding decoded character references ("&#233;", "&#x2014;") and
// checking that text read from a file is well-formed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Appends the UTF-8 bytes of `code`; a value beyond U+10FFFF appends nothing.
void appendUtf8(std::string &out, std::uint32_t code);

/// The offset of the first byte of `text` that does not belong to a
/// well-formed UTF-8 sequence (an overlong form, a surrogate, a value beyond
/// U+10FFFF, a stray or missing continuation byte), or npos if there is none.
/// Linear, with a fast path for ASCII.
std::size_t invalidUtf8Offset(std::string_view text);

/// The UTF-8 text of Latin-1 (ISO-8859-1) bytes.
std::string latin1ToUtf8(std::string_view text);

/// Decodes the UTF-8 sequence starting at `text[pos]` (which must be
/// well-formed), advances `pos` past it and returns the code point.
std::uint32_t decodeUtf8(std::string_view text, std::size_t &pos);
