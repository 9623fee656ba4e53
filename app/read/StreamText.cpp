#include "StreamText.h"

#include <istream>

#include "ReadFailure.h"

std::string readWholeStream(std::istream &in) {
  std::string text;
  constexpr std::size_t BLOCK = std::size_t(1) << 20;
  std::size_t size = 0;
  for (;;) {
    text.resize(size + BLOCK);
    in.read(text.data() + size, static_cast<std::streamsize>(BLOCK));
    size += static_cast<std::size_t>(in.gcount());
    if (!in) break;
  }
  text.resize(size);
  if (in.bad()) throw ReadFailure(0, 0, "the input could not be read");
  return text;
}
