/*
 * Finds line and column by counting the newlines before the offset.
 */
#include "TextPosition.h"

#include <algorithm>

TextPosition TextPosition::of(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  TextPosition position;
  position.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lastNewline = before.rfind('\n');
  // In "ab\ncd", offset 4 follows the newline at 2, so the column is 4 - 2 = 2.
  position.column = lastNewline == std::string_view::npos ? offset + 1 : offset - lastNewline;
  return position;
}
