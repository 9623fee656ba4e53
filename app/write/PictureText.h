#pragma once
// Attribute values made fit to draw as one short line.
#include <string>
#include <string_view>

/// `text` as cairo can draw it: valid UTF-8 (bad bytes become '?'), control
/// characters as spaces, and at most `maxCharacters` characters, cut with "…".
std::string displayText(std::string_view text, std::size_t maxCharacters);
