#pragma once
// The whole of a stream as one string, for parsers that need all of it.
#include <iosfwd>
#include <string>

/// Reads `in` to its end in large blocks; throws ReadFailure if it fails.
std::string readWholeStream(std::istream &in);
