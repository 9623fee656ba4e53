#pragma once
// gzip (and zlib) compressed input, decompressed while it is read.
#include <array>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <zlib.h>

/// A read-only stream buffer that inflates the bytes of `source`: one or more
/// concatenated gzip members, as gzip and zcat read them. Decompression stops
/// with an error when the output outgrows the limits of GraphLimits.h, when
/// the data is corrupt and when the compressed input ends early; the reader on
/// top then sees the end of its input, and error() says what happened.
/// Linear time, constant memory.
class GzipStreamBuffer : public std::streambuf {
public:
  /// `consumed` holds bytes already taken from `source` (its magic number).
  GzipStreamBuffer(std::istream &source, std::string consumed);
  ~GzipStreamBuffer() override;
  GzipStreamBuffer(const GzipStreamBuffer &) = delete;
  GzipStreamBuffer &operator=(const GzipStreamBuffer &) = delete;

  /// Why decompression stopped early; "" if it did not.
  const std::string &error() const { return error_; }
  /// True if `first` and `second` are the bytes that start a gzip file.
  static bool isGzipMagic(int first, int second) { return first == 0x1F && second == 0x8B; }

protected:
  int_type underflow() override;

private:
  bool fillInput();
  void stop(std::string message);

  std::istream &source_;
  std::string consumed_;
  z_stream stream_{};
  bool initialised_ = false;
  bool finished_ = false;
  std::uint64_t compressedBytes_ = 0;
  std::uint64_t outputBytes_ = 0;
  std::string error_;
  std::array<char, 1 << 16> input_{};
  std::array<char, 1 << 16> output_{};
};
