#pragma once
// The host's release, which plugins name in veltoRelease().

namespace vlt {

inline constexpr char VELTO_RELEASE[] = "4.3.0";
inline constexpr int VELTO_MAJOR = 4;
inline constexpr int VELTO_MINOR = 3;

} // namespace vlt
