#pragma once
#include <velto/PluginContext.h>

namespace vlt {

class Plugin;

/// Makes plugin objects of one kind; a plugin library registers one at load.
class FactoryInterface {
public:
  virtual ~FactoryInterface() = default;
  /// A new object made with `context`; the caller owns it.
  virtual Plugin *createPluginObject(PluginContext *context) = 0;
};

} // namespace vlt
