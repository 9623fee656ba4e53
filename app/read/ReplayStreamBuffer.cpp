/*
 * The get area is first the string of consumed bytes, then a fixed buffer that underflow() refills
 * from the source whenever it is used up.
 */
#include "ReplayStreamBuffer.h"

ReplayStreamBuffer::ReplayStreamBuffer(std::istream &source, std::string consumed)
    : source_(source), consumed_(std::move(consumed)) {
  setg(consumed_.data(), consumed_.data(), consumed_.data() + consumed_.size());
}

ReplayStreamBuffer::int_type ReplayStreamBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!replayed_) {
    replayed_ = true;
    consumed_ = std::string(); // the replayed bytes are not needed again
  }
  source_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  // A read that hits the end may still deliver bytes, so the count decides, not the stream state.
  const std::streamsize size = source_.gcount();
  if (size <= 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + size);
  return traits_type::to_int_type(*gptr());
}
