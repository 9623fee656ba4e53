#include "LineSource.h"

#include <cstring>
#include <istream>

LineSource::LineSource(std::istream &in, std::size_t chunkSize) : in_(in), buffer_(chunkSize) {}

bool LineSource::refill() {
  if (atEnd_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
  const auto got = static_cast<std::size_t>(in_.gcount());
  end_ += got;
  if (got == 0 || !in_) atEnd_ = true;
  return got > 0;
}

bool LineSource::next(std::string_view &line) {
  std::size_t searched = begin_;
  for (;;) {
    const char *data = buffer_.data();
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
  line = std::string_view(buffer_.data() + begin_, stop - begin_);
  begin_ = end_;
  ++lineNumber_;
  return true;
}

bool LineSource::readFailed() const { return in_.bad(); }
