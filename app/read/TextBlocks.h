#pragma once
// A text stream cut into large blocks of whole lines, for parsers that work
// on many lines at once.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <vector>

/// Reads a stream in blocks of about `blockSize` bytes that end at a line
/// end (or at the end of the input), so that each block can be cut into
/// lines, and its lines parsed, independently. A block stays valid until the
/// next call. A line that runs beyond MAX_LINE_BYTES (GraphLimits.h)
/// without a newline is refused there, so that a file without newlines
/// cannot fill the memory; a NUL byte is refused at its column, and in a
/// line without end as soon as it is read (so /dev/zero fails at once).
class TextBlocks {
public:
  explicit TextBlocks(std::istream &in, std::size_t blockSize = std::size_t(16) << 20);

  /// The next block and the 1-based number of its first line; false at the
  /// end of the input. Throws ReadFailure for an overlong line or a stream
  /// that fails.
  bool next(std::string_view &block, std::size_t &firstLine);
  /// Throws ReadFailure at the first NUL byte of `line` (number `lineNumber`)
  /// or, failing that, if it is longer than MAX_LINE_BYTES. Binary data is
  /// no text; the bound keeps every line, and so every field, small.
  static void checkLine(std::string_view line, std::size_t lineNumber);
  /// Bytes taken from the stream so far.
  std::uint64_t bytesRead() const { return bytesRead_; }

private:
  /// Reads more after the unfinished line; false at the end of the input.
  bool fill();
  std::string_view unfinishedLine() const;

  std::istream &in_;
  std::size_t blockSize_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0; // the unfinished line that the last block left
  std::size_t end_ = 0;
  std::size_t nextLine_ = 1;
  std::uint64_t bytesRead_ = 0;
  bool atEnd_ = false;
};
