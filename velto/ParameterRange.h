#pragma once
// Where a plugin's numeric parameter gives results worth having.
#include <string>

namespace vlt {

/// [low, high] of one numeric parameter, declared by its plugin so that a
/// host can warn about a value beyond it without knowing the plugin.
struct ParameterRange {
  std::string parameter;
  double low = 0;
  double high = 0;
  /// A parameter whose value this one must exceed; "" for none.
  std::string above;
  /// What happens beyond the range, in a few words for the user.
  std::string beyond;
};

} // namespace vlt
