#pragma once
// UTF-8 encoding of decoded character references ("&#233;", "&#x2014;").
#include <cstdint>
#include <string>

/// Appends the UTF-8 bytes of `code`; a value beyond U+10FFFF appends nothing.
void appendUtf8(std::string &out, std::uint32_t code);
