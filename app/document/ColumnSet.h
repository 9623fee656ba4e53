#pragma once
// The attribute columns of one kind of element (nodes or edges), in the order
// they were made, found by name in constant time.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "AttributeColumn.h"

/// Owns the columns; a file with a hundred thousand attribute names costs
/// one hash look-up per value, not a scan of every column made so far.
class ColumnSet {
public:
  /// The column of this name, made with `kind` if absent.
  AttributeColumn &column(const std::string &name, AttributeColumn::Kind kind);
  const AttributeColumn *find(const std::string &name) const;
  const std::vector<std::unique_ptr<AttributeColumn>> &all() const { return columns_; }

private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>()(name);
    }
  };
  std::vector<std::unique_ptr<AttributeColumn>> columns_;
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> byName_;
};
