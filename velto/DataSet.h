#pragma once
// Named, typed values handed to an algorithm for one run.
#include <any>
#include <string>
#include <utility>
#include <vector>

namespace vlt {

/// An ordered set of (name, value) entries of any copyable type.
/// Look-ups are exact on the type: asking for a float entry as a double finds nothing.
class DataSet {
public:
  /// Stores `value` under `name`, replacing an earlier entry of that name.
  template <typename T> void set(const std::string &name, const T &value) {
    for (auto &entry : entries_)
      if (entry.first == name) {
        entry.second = value;
        return;
      }
    entries_.emplace_back(name, std::any(value));
  }

  /// If an entry `name` of type T exists, copies it into `value` and returns
  /// true; otherwise leaves `value` unchanged and returns false.
  template <typename T> bool get(const std::string &name, T &value) const {
    const std::any *found = find(name);
    if (!found) return false;
    const T *typed = std::any_cast<T>(found);
    if (!typed) return false;
    value = *typed;
    return true;
  }

  bool exists(const std::string &name) const { return find(name) != nullptr; }
  void remove(const std::string &name);
  std::size_t size() const { return entries_.size(); }
  /// The entry names in insertion order.
  std::vector<std::string> keys() const;

private:
  const std::any *find(const std::string &name) const {
    for (const auto &entry : entries_)
      if (entry.first == name) return &entry.second;
    return nullptr;
  }
  std::vector<std::pair<std::string, std::any>> entries_;
};

} // namespace vlt
