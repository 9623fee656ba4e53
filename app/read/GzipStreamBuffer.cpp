/*
 * Inflates gzip data on demand: when the reader has used up the output buffer, underflow() feeds
 * input to zlib until some output appears, then exposes it as the get area. fillInput() hands over
 * the bytes already taken from the source before it reads more. The end of the data and a failure
 * both set finished_ and look like end of input, so only error() tells them apart.
 */
#include "GzipStreamBuffer.h"

#include <algorithm>
#include <cstring>

#include "GraphLimits.h"

GzipStreamBuffer::GzipStreamBuffer(std::istream &source, std::string consumed)
    : source_(source), consumed_(std::move(consumed)) {
  // 15 + 16: a gzip header and trailer around the deflate data.
  initialised_ = inflateInit2(&stream_, 15 + 16) == Z_OK;
  if (!initialised_) stop("cannot start decompression");
  setg(output_.data(), output_.data(), output_.data());
}

GzipStreamBuffer::~GzipStreamBuffer() {
  if (initialised_) inflateEnd(&stream_);
}

// The first message wins, so a later failure does not hide the original cause.
void GzipStreamBuffer::stop(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  finished_ = true;
}

// Call this only when avail_in is 0: it refills input_ from its start and would overwrite bytes
// not yet inflated.
bool GzipStreamBuffer::fillInput() {
  std::size_t size = 0;
  if (!consumed_.empty()) {
    size = std::min(consumed_.size(), input_.size());
    std::memcpy(input_.data(), consumed_.data(), size);
    consumed_.erase(0, size);
  } else {
    source_.read(input_.data(), static_cast<std::streamsize>(input_.size()));
    size = static_cast<std::size_t>(source_.gcount());
    if (source_.bad()) {
      stop("the compressed input could not be read");
      return false;
    }
  }
  stream_.next_in = reinterpret_cast<Bytef *>(input_.data());
  stream_.avail_in = static_cast<uInt>(size);
  compressedBytes_ += size;
  return size > 0;
}

GzipStreamBuffer::int_type GzipStreamBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  while (!finished_) {
    if (stream_.avail_in == 0 && !fillInput()) {
      if (!finished_) stop("unexpected end of compressed data: the gzip file is truncated");
      break;
    }
    stream_.next_out = reinterpret_cast<Bytef *>(output_.data());
    stream_.avail_out = static_cast<uInt>(output_.size());
    const int status = inflate(&stream_, Z_NO_FLUSH);
    const std::size_t produced = output_.size() - stream_.avail_out;
    outputBytes_ += produced;
    if (status == Z_STREAM_END) {
      // Another member may follow, as `cat a.gz b.gz` makes.
      if (stream_.avail_in == 0 && !fillInput())
        finished_ = true;
      else if (inflateReset(&stream_) != Z_OK)
        stop("cannot restart decompression");
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      stop(std::string("corrupt gzip data") + (stream_.msg ? std::string(": ") + stream_.msg : ""));
      break;
    }
    // Small inputs may expand up to MIN_DECOMPRESSED_LIMIT whatever their ratio. The check comes
    // before setg(), so output past the limit is not handed out.
    const std::uint64_t limit =
        std::max(MIN_DECOMPRESSED_LIMIT, MAX_DECOMPRESSION_RATIO * compressedBytes_);
    if (outputBytes_ > limit) {
      stop("decompressed data grows beyond " + std::to_string(MAX_DECOMPRESSION_RATIO) +
           " times its compressed size: refused as a likely decompression bomb");
      break;
    }
    // finished_ may already be set here: the last member's final bytes still go out, and the next
    // refill returns eof.
    if (produced > 0) {
      setg(output_.data(), output_.data(), output_.data() + produced);
      return traits_type::to_int_type(*gptr());
    }
  }
  return traits_type::eof();
}
