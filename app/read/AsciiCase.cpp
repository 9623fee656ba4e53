/*
 * Lowers a copy byte by byte; the unsigned cast keeps bytes from 0x80 up valid arguments for
 * std::tolower.
 */
#include "AsciiCase.h"

#include <cctype>

std::string lowered(std::string_view text) {
  std::string lower(text);
  for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}
