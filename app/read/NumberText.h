#pragma once
// Numbers as the readers accept them in text.
#include <cstdint>
#include <string_view>

/// Reads the whole of `text` as a double: decimal or scientific notation, an
/// optional leading '+' or '-', and "inf", "infinity" and "nan" in any case
/// (non-finite values are kept; the command line decides what to do with them).
bool parseDouble(std::string_view text, double &value);
/// Reads the whole of `text` as an unsigned decimal integer without sign.
bool parseUnsigned(std::string_view text, std::uint64_t &value);
