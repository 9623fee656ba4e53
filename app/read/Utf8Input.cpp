/*
 * Both checks look for the first invalid byte and fail with its value and place; valid text passes
 * without effect.
 */
#include "Utf8Input.h"

#include <string>

#include "ReadFailure.h"
#include "TextPosition.h"
#include "Utf8.h"

namespace {
[[noreturn]] void failAt(std::size_t line, std::size_t column, unsigned char byte) {
  static const char hex[] = "0123456789abcdef";
  // The high four bits give the first digit and the low four the second: byte 233 is shown as
  // 0xe9.
  throw ReadFailure(line, column,
                    std::string("invalid UTF-8 (byte 0x") + hex[byte >> 4] + hex[byte & 15] +
                        "): text must be UTF-8");
}
} // namespace

void requireUtf8(std::string_view text) {
  const std::size_t bad = invalidUtf8Offset(text);
  if (bad == std::string_view::npos) return;
  const TextPosition at = TextPosition::of(text, bad);
  failAt(at.line, at.column, static_cast<unsigned char>(text[bad]));
}

void requireUtf8Line(std::string_view line, std::size_t lineNumber) {
  const std::size_t bad = invalidUtf8Offset(line);
  // The line number is known here, so the offset alone gives the column.
  if (bad != std::string_view::npos)
    failAt(lineNumber, bad + 1, static_cast<unsigned char>(line[bad]));
}
