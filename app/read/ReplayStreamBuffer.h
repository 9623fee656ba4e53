#pragma once
// A stream that gives back bytes already taken from another, then the rest of it.
#include <array>
#include <istream>
#include <streambuf>
#include <string>

/// A read-only stream buffer over `source` that first yields `consumed`
/// (bytes already read from `source`, to look at them), then what `source`
/// still holds: a format can be told from the start of standard input,
/// which cannot seek back. Constant memory beyond `consumed`.
class ReplayStreamBuffer : public std::streambuf {
public:
  ReplayStreamBuffer(std::istream &source, std::string consumed);
  ReplayStreamBuffer(const ReplayStreamBuffer &) = delete;
  ReplayStreamBuffer &operator=(const ReplayStreamBuffer &) = delete;

protected:
  int_type underflow() override;

private:
  std::istream &source_;
  std::string consumed_;
  bool replayed_ = false;
  std::array<char, 1 << 16> buffer_{};
};
