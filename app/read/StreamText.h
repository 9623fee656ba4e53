#pragma once
// The whole of a stream as one string, for parsers that need all of it.
#include <iosfwd>
#include <string>

/// Whether a text may hold NUL bytes: only UTF-16 and UTF-32 text does (XML
/// may come so); in UTF-8 a NUL ends the text for other tools, or is garbage.
enum class NulBytes { Refused, AllowedInWideText };

/// Reads `in` to its end in large blocks. Throws ReadFailure at the first NUL
/// byte (unless `nul` allows them and the text starts as UTF-16 or UTF-32),
/// at a token longer than MAX_TOKEN_BYTES (GraphLimits.h), when the text
/// outgrows half the memory the process can still take (the parse needs the
/// other half), and if the stream fails. An endless input such as /dev/zero
/// is refused at its first block, endless text without white space at 64 MB.
std::string readWholeStream(std::istream &in, NulBytes nul = NulBytes::Refused);
