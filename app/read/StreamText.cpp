#include "StreamText.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <string_view>

#include "AvailableMemory.h"
#include "GraphLimits.h"
#include "ReadFailure.h"
#include "TextPosition.h"

namespace {

/// Whether the text starts as UTF-16 or UTF-32 text does: with a byte order
/// mark, or with an ASCII character padded by NULs to two or four bytes.
bool startsWide(std::string_view text) {
  using namespace std::string_view_literals;
  const auto starts = [text](std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
  };
  if (starts("\xFE\xFF"sv) || starts("\xFF\xFE"sv)) return true;
  const auto ascii = [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; };
  if (text.size() < 4) return false;
  return (text[0] == '\0' && ascii(text[1])) || (ascii(text[0]) && text[1] == '\0') ||
         (text.substr(0, 3) == "\0\0\0"sv && ascii(text[3]));
}

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

/// Whether `c` ends a token in every format read whole.
bool endsToken(char c) {
  static constexpr std::string_view delimiters = " \t\n\r\f\v<>{}[],;:=\"'";
  return delimiters.find(c) != std::string_view::npos;
}

/// The length of the token that runs on at the end of the text, block by
/// block: the first and last delimiters of a block are near its ends in any
/// real text, so the blocks are not scanned through.
class TokenRun {
public:
  /// Extends the run by `block`, which follows the text read so far; throws
  /// ReadFailure at a token longer than MAX_TOKEN_BYTES.
  void extend(std::string_view text, std::size_t blockStart) {
    const std::string_view block = text.substr(blockStart);
    const auto first = std::find_if(block.begin(), block.end(), endsToken);
    const auto head = static_cast<std::size_t>(first - block.begin());
    if (length_ + head > MAX_TOKEN_BYTES) {
      const TextPosition at = TextPosition::of(text, blockStart + head);
      throw ReadFailure(at.line, 0,
                        "token longer than " + megabytes(MAX_TOKEN_BYTES) +
                            ": not a text graph file, or endless text");
    }
    if (first == block.end()) {
      length_ += block.size();
      return;
    }
    const auto last = std::find_if(block.rbegin(), block.rend(), endsToken);
    length_ = static_cast<std::size_t>(last - block.rbegin());
  }

private:
  std::size_t length_ = 0;
};

} // namespace

std::string readWholeStream(std::istream &in, NulBytes nul) {
  std::string text;
  constexpr std::size_t BLOCK = std::size_t(1) << 20;
  const std::uint64_t budget = availableMemoryBytes() / 2;
  std::size_t size = 0;
  bool checkNul = true;
  TokenRun token;
  for (;;) {
    if (size + BLOCK > budget)
      throw ReadFailure(
          0, 0, "the input is larger than the memory left to read it (" + megabytes(budget) + ")");
    // Grown by doubling, but never beyond the budget: the copy of a doubling
    // holds the old text and the new at once.
    if (size + BLOCK > text.capacity())
      text.reserve(std::min<std::uint64_t>(std::max(2 * text.capacity(), size + BLOCK), budget));
    text.resize(size + BLOCK);
    in.read(text.data() + size, static_cast<std::streamsize>(BLOCK));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (size == 0 && nul == NulBytes::AllowedInWideText)
      checkNul = !startsWide(std::string_view(text.data(), got));
    if (checkNul) {
      if (const void *found = std::memchr(text.data() + size, '\0', got)) {
        const auto offset =
            static_cast<std::size_t>(static_cast<const char *>(found) - text.data());
        const TextPosition at = TextPosition::of(text, offset);
        throw ReadFailure(at.line, at.column, "unexpected NUL byte");
      }
    }
    token.extend(std::string_view(text.data(), size + got), size);
    size += got;
    if (!in) break;
  }
  text.resize(size);
  if (in.bad()) throw ReadFailure(0, 0, "the input could not be read");
  return text;
}
