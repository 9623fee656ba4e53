#pragma once
// Plugins a plugin needs, by factory name and release.
#include <string>
#include <vector>

namespace vlt {

struct Dependency {
  std::string factoryName;
  std::string pluginRelease;
};

/// The list of plugins that a plugin depends on (empty for most).
class WithDependency {
public:
  virtual ~WithDependency() = default;
  void addDependency(const std::string &name, const std::string &release) {
    dependencies_.push_back({name, release});
  }
  const std::vector<Dependency> &dependencies() const { return dependencies_; }

private:
  std::vector<Dependency> dependencies_;
};

} // namespace vlt
