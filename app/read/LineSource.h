#pragma once
// Lines of a stream, read in big chunks and handed out as views.
#include <cstddef>
#include <iosfwd>
#include <string_view>
#include <vector>

/// Splits a stream into lines without allocating per line: the input is read
/// in chunks of a few megabytes, and each line is a view into the chunk, valid
/// until the next call. A line longer than a chunk grows the buffer.
class LineSource {
public:
  explicit LineSource(std::istream &in, std::size_t chunkSize = std::size_t(1) << 22);

  /// The next line without its "\n" or "\r\n"; false at the end of the input.
  bool next(std::string_view &line);
  /// 1-based number of the line last returned (0 before the first).
  std::size_t lineNumber() const { return lineNumber_; }
  /// True when the stream failed for another reason than its end.
  bool readFailed() const;

private:
  /// Moves the unread rest to the front and reads more; false if nothing came.
  bool refill();

  std::istream &in_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  std::size_t lineNumber_ = 0;
};
