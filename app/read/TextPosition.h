#pragma once
// Line and column of a byte offset, for parsers that report offsets.
#include <cstddef>
#include <string_view>

/// A 1-based line and column; columns count bytes, so a tab is one column.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;

  /// The position of byte `offset` of `text` (offsets past the end give the
  /// position just after the last byte). Linear in `offset`.
  static TextPosition of(std::string_view text, std::size_t offset);
};
