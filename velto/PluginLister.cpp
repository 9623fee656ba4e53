/*
 * Keeps one process-wide list of plugin factories, each with a sample object that supplied its
 * name. Registration appends to the list and lookups scan it by name, so createPlugin finds only
 * what has registered before the call. A refused duplicate leaves the first entry in place.
 */
#include <velto/PluginLister.h>

#include <iostream>

namespace vlt {

namespace {

struct Registration {
  std::string name;
  FactoryInterface *factory;
  std::unique_ptr<Plugin> information;
};

// Function-local so that factories registering from other libraries' static
// initialisation always find it constructed.
struct Registry {
  std::vector<Registration> entries;
  unsigned calls = 0;
  std::vector<std::string> *refusals = nullptr;
};

Registry &registry() {
  static Registry instance;
  return instance;
}

// The pointer aims into the vector, so it holds only until the next registration, which may move
// the entries.
const Registration *findRegistration(const std::string &name) {
  for (const auto &r : registry().entries)
    if (r.name == name) return &r;
  return nullptr;
}

} // namespace

void PluginLister::registerPlugin(FactoryInterface *factory) {
  Registry &reg = registry();
  // Counted before the checks, so null factories count too.
  ++reg.calls;
  if (!factory) return;
  // The name is known only from an object, so a plugin's constructor must cope with a null
  // context.
  std::unique_ptr<Plugin> information(factory->createPluginObject(nullptr));
  if (!information) return;
  const std::string name = information->name();
  if (findRegistration(name)) {
    const std::string refusal =
        "a plugin named \"" + name + "\" is already registered; the new one is ignored";
    if (reg.refusals)
      reg.refusals->push_back(refusal);
    else
      std::cerr << refusal << '\n';
    return;
  }
  reg.entries.push_back({name, factory, std::move(information)});
}

std::vector<std::string> PluginLister::availablePlugins() {
  std::vector<std::string> names;
  for (const auto &r : registry().entries) names.push_back(r.name);
  return names;
}

bool PluginLister::pluginExists(const std::string &name) { return findRegistration(name); }

// The sample object lives on the heap, so the pointer stays good when the entries vector grows.
const Plugin *PluginLister::pluginInformation(const std::string &name) {
  const Registration *r = findRegistration(name);
  return r ? r->information.get() : nullptr;
}

std::unique_ptr<Plugin> PluginLister::createPlugin(const std::string &name,
                                                   PluginContext *context) {
  const Registration *r = findRegistration(name);
  if (!r) return nullptr;
  return std::unique_ptr<Plugin>(r->factory->createPluginObject(context));
}

unsigned PluginLister::registrationCount() { return registry().calls; }

std::vector<std::string> *PluginLister::setRefusalSink(std::vector<std::string> *sink) {
  std::vector<std::string> *previous = registry().refusals;
  registry().refusals = sink;
  return previous;
}

} // namespace vlt
