#include <velto/PluginLoader.h>

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <velto/PluginLister.h>

#ifndef VELTO_PLUGIN_SUBDIR
#define VELTO_PLUGIN_SUBDIR "velto/plugins"
#endif

namespace vlt {

PluginLoadResult loadPluginLibrary(const std::string &path) {
  PluginLoadResult result{path, false, ""};
  // The library's static initialisation registers its factories now.
  std::vector<std::string> *previous = PluginLister::setRefusalSink(&result.warnings);
  // Kept open for the life of the process: its factories stay registered.
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  PluginLister::setRefusalSink(previous);
  if (library) {
    result.loaded = true;
  } else {
    const char *reason = dlerror();
    result.error = reason ? reason : "unknown loader error";
  }
  return result;
}

std::vector<PluginLoadResult> loadPluginsFromDirectory(const std::string &directory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> files;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.rfind("lib", 0) == 0 && it->path().extension() == ".so")
      files.push_back(it->path().string());
  }
  if (ec)
    return {{directory, false, "cannot read plugin folder " + directory + ": " + ec.message()}};
  std::sort(files.begin(), files.end());
  std::vector<PluginLoadResult> results;
  for (const auto &file : files) results.push_back(loadPluginLibrary(file));
  return results;
}

// Plugins live beside the core library, in <libdir>/velto/plugins, both in the
// build tree and after `cmake --install`, so the folder moves with the install.
std::string defaultPluginDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&defaultPluginDirectory), &info) && info.dli_fname) {
    std::error_code ec;
    const auto lib = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return (lib.parent_path() / VELTO_PLUGIN_SUBDIR).string();
  }
  return VELTO_PLUGIN_SUBDIR;
}

} // namespace vlt
