#pragma once
// What --list and --describe print about the registered plugins, as text for
// people or as JSON for programs.
#include <iosfwd>
#include <string>

/// Reads the host's plugin registry; prints nothing else.
class PluginCatalogue {
public:
  PluginCatalogue(std::ostream &out, bool json) : out_(out), json_(json) {}

  /// Every registered plugin with all its identity answers, in registration order.
  void list() const;
  /// The declared parameters of plugin `name` (or of the only one whose name
  /// differs from it in case alone) in declared order; false with a one-line
  /// `error` when no plugin has that name.
  bool describe(const std::string &name, std::string &error) const;

private:
  std::ostream &out_;
  bool json_;
};
