#include "LineSource.h"

#include <algorithm>
#include <cstring>
#include <istream>

#include "GraphLimits.h"
#include "ReadFailure.h"
#include "Utf8Input.h"

namespace {
constexpr std::size_t FIRST_CHUNK = std::size_t(1) << 16;
}

LineSource::LineSource(std::istream &in, std::size_t chunkSize)
    : in_(in), chunkSize_(std::max<std::size_t>(chunkSize, 1)),
      buffer_(new char[std::min(FIRST_CHUNK, chunkSize_)]),
      size_(std::min(FIRST_CHUNK, chunkSize_)) {}

bool LineSource::refill() {
  if (atEnd_) return false;
  const std::size_t unread = end_ - begin_;
  // Grow when one line fills the buffer, and while the input goes on and the
  // chunks are still below their full size.
  const bool grow = unread == size_ || (filledLastRead_ && size_ < chunkSize_);
  if (grow && unread > MAX_LINE_BYTES)
    throw ReadFailure(lineNumber_ + 1, 0,
                      "line longer than " + std::to_string(MAX_LINE_BYTES >> 20) +
                          " MB: not a text graph file, or one without line ends");
  if (grow) {
    std::unique_ptr<char[]> larger(new char[2 * size_]);
    std::memcpy(larger.get(), buffer_.get() + begin_, unread);
    buffer_ = std::move(larger);
    size_ *= 2;
  } else if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
  }
  begin_ = 0;
  end_ = unread;
  const std::size_t wanted = size_ - end_;
  in_.read(buffer_.get() + end_, static_cast<std::streamsize>(wanted));
  const auto got = static_cast<std::size_t>(in_.gcount());
  refuseNul(end_, got);
  end_ += got;
  filledLastRead_ = got == wanted;
  if (got == 0 || !in_) atEnd_ = true;
  return got > 0;
}

// Checked as the bytes come, so that a NUL is refused even in a line that
// never ends (/dev/zero), before the line-length bound would be reached.
void LineSource::refuseNul(std::size_t from, std::size_t count) const {
  const char *data = buffer_.get();
  const void *found = std::memchr(data + from, '\0', count);
  if (!found) return;
  const std::size_t nul = static_cast<std::size_t>(static_cast<const char *>(found) - data);
  std::size_t line = lineNumber_ + 1;
  std::size_t lineStart = begin_;
  for (std::size_t i = begin_; i < nul; ++i)
    if (data[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  throw ReadFailure(line, nul - lineStart + 1, "unexpected NUL byte");
}

bool LineSource::next(std::string_view &line) {
  if (!readLine(line)) return false;
  // A UTF-8 byte order mark is no part of the first line.
  if (lineNumber_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  requireUtf8Line(line, lineNumber_);
  return true;
}

bool LineSource::readLine(std::string_view &line) {
  std::size_t searched = begin_;
  for (;;) {
    const char *data = buffer_.get();
    const void *found = std::memchr(data + searched, '\n', end_ - searched);
    if (found) {
      const auto newline = static_cast<std::size_t>(static_cast<const char *>(found) - data);
      std::size_t stop = newline;
      if (stop > begin_ && data[stop - 1] == '\r') --stop;
      line = std::string_view(data + begin_, stop - begin_);
      begin_ = newline + 1;
      ++lineNumber_;
      return true;
    }
    const std::size_t unread = end_ - begin_;
    if (!refill()) break;
    searched = begin_ + unread;
  }
  if (begin_ == end_) return false;
  // The last line has no newline.
  std::size_t stop = end_;
  if (buffer_[stop - 1] == '\r') --stop;
  line = std::string_view(buffer_.get() + begin_, stop - begin_);
  begin_ = end_;
  ++lineNumber_;
  return true;
}

bool LineSource::readFailed() const { return in_.bad(); }
