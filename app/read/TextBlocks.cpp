#include "TextBlocks.h"

#include <algorithm>
#include <cstring>
#include <istream>

#include "GraphLimits.h"
#include "ReadFailure.h"

TextBlocks::TextBlocks(std::istream &in, std::size_t blockSize)
    : in_(in), blockSize_(std::max<std::size_t>(blockSize, 1)) {}

bool TextBlocks::fill() {
  if (atEnd_) return false;
  const std::size_t unread = end_ - begin_;
  // Small inputs get a small buffer; it grows to the block size as the input
  // goes on, and beyond it while one line does not fit.
  constexpr std::size_t FIRST = std::size_t(1) << 16;
  const std::size_t grown = std::min(buffer_.empty() ? FIRST : 2 * buffer_.size(), blockSize_);
  const std::size_t wanted = std::max({buffer_.size(), grown, unread + FIRST});
  if (begin_ > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, unread);
  if (buffer_.size() < wanted) buffer_.resize(wanted);
  begin_ = 0;
  end_ = unread;
  in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
  const auto got = static_cast<std::size_t>(in_.gcount());
  end_ += got;
  bytesRead_ += got;
  if (in_.bad()) throw ReadFailure(nextLine_, 0, "the input could not be read");
  if (!in_) atEnd_ = true;
  return got > 0;
}

void TextBlocks::checkLine(std::string_view line, std::size_t lineNumber) {
  // An empty line may have no storage at all: find() never reads it.
  if (const std::size_t nul = line.substr(0, MAX_LINE_BYTES + 1).find('\0'); nul != line.npos)
    throw ReadFailure(lineNumber, nul + 1, "unexpected NUL byte");
  if (line.size() > MAX_LINE_BYTES)
    throw ReadFailure(lineNumber, 0,
                      "line longer than " + std::to_string(MAX_LINE_BYTES >> 20) +
                          " MB: not a text graph file, or one without line ends");
}

std::string_view TextBlocks::unfinishedLine() const {
  return std::string_view(buffer_.data() + begin_, end_ - begin_);
}

bool TextBlocks::next(std::string_view &block, std::size_t &firstLine) {
  std::size_t searched = begin_;
  for (;;) {
    const char *data = buffer_.data();
    const char *last = nullptr;
    for (std::size_t i = end_; i > searched; --i)
      if (data[i - 1] == '\n') {
        last = data + i - 1;
        break;
      }
    if (last) {
      const auto stop = static_cast<std::size_t>(last - data) + 1;
      block = std::string_view(data + begin_, stop - begin_);
      firstLine = nextLine_;
      nextLine_ += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
      begin_ = stop;
      return true;
    }
    checkLine(unfinishedLine(), nextLine_); // refuses it once it is too long
    const std::size_t unread = end_ - begin_;
    if (!fill()) break;
    searched = unread; // fill() moved the unfinished line to the front
  }
  if (begin_ == end_) return false;
  checkLine(unfinishedLine(), nextLine_);
  // The last line has no newline.
  block = std::string_view(buffer_.data() + begin_, end_ - begin_);
  firstLine = nextLine_++;
  begin_ = end_;
  return true;
}
