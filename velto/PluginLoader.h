#pragma once
// Loading plugin libraries: opening a library runs its static initialisation,
// which registers its factories with PluginLister.
#include <string>
#include <vector>

namespace vlt {

/// The outcome of loading one library file.
struct PluginLoadResult {
  std::string path;
  bool loaded = false;
  std::string error; ///< the loader's reason when not loaded
  /// What a loaded library's registrations were refused for, e.g. a plugin
  /// name that another library registered first; the host tells its user.
  std::vector<std::string> warnings{};
};

/// Loads one plugin library; on failure says why in the result.
PluginLoadResult loadPluginLibrary(const std::string &path);

/// Loads every "lib*.so" file of `directory`, in name order; a library that
/// fails is reported in its result and the others are still loaded. A missing
/// folder gives one failed result naming it.
std::vector<PluginLoadResult> loadPluginsFromDirectory(const std::string &directory);

/// The folder where this build and `cmake --install` put plugin libraries.
std::string defaultPluginDirectory();

} // namespace vlt
