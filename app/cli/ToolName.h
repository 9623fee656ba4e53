#pragma once
// The name the tool gives itself in messages, help and version.

inline constexpr char TOOL_NAME[] = "velto-layout";
