#pragma once
// The one rule for text read from files: it is UTF-8, or the read fails at
// the first byte that is not, so that no writer ever copies such bytes into
// a file that its own reader, or another tool's, would refuse.
#include <cstddef>
#include <string_view>

/// Throws ReadFailure at the line and column of the first invalid byte of
/// `text`, a whole file (after any byte order mark).
void requireUtf8(std::string_view text);
/// The same for one line of a file read line by line (1-based number).
void requireUtf8Line(std::string_view line, std::size_t lineNumber);
