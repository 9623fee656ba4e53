#pragma once
// The factory of one plugin class: a plugin library defines one object of it
// at namespace scope, and loading the library registers the plugin.
#include <velto/FactoryInterface.h>
#include <velto/PluginLister.h>

namespace vlt {

/// Makes objects of `P`, a Plugin constructible from a PluginContext, and
/// registers itself with PluginLister when it is constructed.
template <class P> class PluginFactory final : public FactoryInterface {
public:
  PluginFactory() { PluginLister::registerPlugin(this); }
  /// A new `P` made with `context`; the caller owns it.
  Plugin *createPluginObject(PluginContext *context) override { return new P(context); }
};

} // namespace vlt
