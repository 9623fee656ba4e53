/*
 * Loads the plugin library on first use, records the outcome and makes algorithm objects by name
 * from the registry.
 */
#include "LinLogPlugin.h"

#include <velto/PluginLister.h>
#include <velto/PluginLoader.h>

const PluginLoad &loadLinLogPlugin() {
  // A static local is initialised once, so the difference in registrations is measured around the
  // real load.
  static const PluginLoad record = [] {
    PluginLoad load;
    const unsigned before = vlt::PluginLister::registrationCount();
    const vlt::PluginLoadResult result = vlt::loadPluginLibrary(LINLOG_PLUGIN_FILE);
    load.loaded = result.loaded;
    load.error = result.error;
    load.registrations = vlt::PluginLister::registrationCount() - before;
    return load;
  }();
  return record;
}

std::unique_ptr<vlt::LayoutAlgorithm> makeLinLog(vlt::PluginContext *context) {
  if (!loadLinLogPlugin().loaded) return nullptr;
  return vlt::PluginLister::getPluginObject<vlt::LayoutAlgorithm>("LinLog", context);
}
