#pragma once
// The host's registry of plugin factories, by plugin name.
#include <memory>
#include <string>
#include <vector>
#include <velto/FactoryInterface.h>
#include <velto/Plugin.h>

namespace vlt {

/// Process-wide registry. A factory registers itself from its library's static
/// initialisation; the host then looks plugins up and makes objects by name.
class PluginLister {
public:
  /// Records `factory` under the name of the plugin it makes. A second factory
  /// for a name already taken is refused with one line: into the refusal sink
  /// when one is set (the loader sets one while it opens a library, so that
  /// the host decides how to tell its user), else on standard error.
  static void registerPlugin(FactoryInterface *factory);
  /// Where refused registrations are told from now on; null for standard
  /// error. Returns the sink set before, to be restored by the caller.
  static std::vector<std::string> *setRefusalSink(std::vector<std::string> *sink);

  /// Names of every registered plugin, in registration order.
  static std::vector<std::string> availablePlugins();
  static bool pluginExists(const std::string &name);
  /// An object made with no context that answers the identity of `name`; null if unknown.
  static const Plugin *pluginInformation(const std::string &name);
  /// A new object of plugin `name` made with `context`; null if unknown.
  static std::unique_ptr<Plugin> createPlugin(const std::string &name, PluginContext *context);
  /// Number of registerPlugin calls so far, refused ones included.
  static unsigned registrationCount();

  /// A new object of `name` if it is a T; null otherwise.
  template <typename T>
  static std::unique_ptr<T> getPluginObject(const std::string &name, PluginContext *context) {
    std::unique_ptr<Plugin> p = createPlugin(name, context);
    if (T *typed = dynamic_cast<T *>(p.get())) {
      p.release();
      return std::unique_ptr<T>(typed);
    }
    return nullptr;
  }
};

} // namespace vlt
