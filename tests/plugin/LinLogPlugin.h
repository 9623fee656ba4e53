#pragma once
// The LinLog plugin as a host sees it: loaded once per test process through
// the host's loader, then made by name from the plugin registry.
#include <memory>
#include <string>
#include <velto/LayoutAlgorithm.h>
#include <velto/PluginContext.h>

/// What loading the plugin library did.
struct PluginLoad {
  bool loaded = false;
  std::string error;
  /// registerPlugin calls made while the library loaded.
  unsigned registrations = 0;
};

/// Loads the built plugin library the first time; later calls return the same record.
const PluginLoad &loadLinLogPlugin();

/// A new "LinLog" algorithm object for `context` (null if the plugin is not loaded).
std::unique_ptr<vlt::LayoutAlgorithm> makeLinLog(vlt::PluginContext *context);
