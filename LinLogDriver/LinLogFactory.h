#pragma once
// The factory that makes and registers the objects of one LinLog algorithm.
#include <velto/FactoryInterface.h>
#include <velto/PluginLister.h>

namespace linlog {

/// Makes `Algorithm` objects for the host; holds no data. A plugin library
/// defines one object of it, which registers itself when the library loads.
template <class Algorithm> class LinLogFactory final : public vlt::FactoryInterface {
public:
  /// Registers this factory with the host's PluginLister.
  LinLogFactory() { vlt::PluginLister::registerPlugin(this); }
  /// A new `Algorithm` made with `context`; the caller owns it.
  vlt::Plugin *createPluginObject(vlt::PluginContext *context) override {
    return new Algorithm(context);
  }
};

} // namespace linlog
