#pragma once
// Progress of a long read, and the user's wish to stop it.
#include <cstdint>

/// Told how many bytes a reader has taken from its input; a reader that
/// reads in large steps reports after each step and stops, with ReadFailure,
/// when the answer is false.
class ReadProgress {
public:
  virtual ~ReadProgress() = default;
  /// False when the read is to stop.
  virtual bool bytesRead(std::uint64_t bytes) = 0;
};

/// The message of a read stopped by its ReadProgress.
inline constexpr const char *READ_CANCELLED = "reading cancelled";
