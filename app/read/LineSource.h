#pragma once
// Lines of a stream, read in big chunks and handed out as views.
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string_view>

/// Splits a stream into lines without allocating per line: the input is read
/// in chunks, and each line is a view into the chunk, valid until the next
/// call. Chunks start small, so that small inputs cost little, and grow to
/// `chunkSize` while the input goes on; a longer line grows the buffer, up
/// to the longest line there may be.
class LineSource {
public:
  explicit LineSource(std::istream &in, std::size_t chunkSize = std::size_t(1) << 22);

  /// The next line without its "\n" or "\r\n" (and the first line without a
  /// UTF-8 byte order mark); false at the end of the input. Throws
  /// ReadFailure at the first byte of a line that is not UTF-8, at a NUL
  /// byte, and at a line longer than MAX_LINE_BYTES.
  bool next(std::string_view &line);
  /// 1-based number of the line last returned (0 before the first).
  std::size_t lineNumber() const { return lineNumber_; }
  /// True when the stream failed for another reason than its end.
  bool readFailed() const;

private:
  bool readLine(std::string_view &line);
  /// Moves the unread rest to the front and reads more; false if nothing came.
  bool refill();
  /// Throws at the first NUL among `count` bytes read at `from`.
  void refuseNul(std::size_t from, std::size_t count) const;

  std::istream &in_;
  std::size_t chunkSize_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool filledLastRead_ = false;
  std::size_t lineNumber_ = 0;
};
