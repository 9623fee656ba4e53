#pragma once
// Text from a file shown in a one-line message: a terminal must not take it
// for commands, and a 2 MB identifier must not fill the screen.
#include <cstddef>
#include <string>
#include <string_view>

/// `message` with every control byte (and DEL) shown as \xNN, each
/// '…'-quoted part longer than MAX_QUOTED bytes cut to that many (at a
/// character boundary) and marked "...", and the whole cut to MAX_MESSAGE.
std::string messageText(std::string_view message);

inline constexpr std::size_t MAX_QUOTED = 80;
inline constexpr std::size_t MAX_MESSAGE = 1000;
