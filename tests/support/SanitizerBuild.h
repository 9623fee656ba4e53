#pragma once
// VELTO_UNDER_SANITIZER is defined in a build with AddressSanitizer or
// UndefinedBehaviorSanitizer (the whole tree is built alike, the programs
// the tests start too).
#if defined(__SANITIZE_ADDRESS__)
#define VELTO_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VELTO_UNDER_SANITIZER 1
#endif
#endif
