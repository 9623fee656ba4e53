#pragma once
// Attribute values of formats whose values carry no declared type.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "AttributeColumn.h"
#include "GraphDocument.h"

/// Gathers the values of untyped formats (GML, JSON) while the file is read
/// and decides each column's kind at the end: a column is numeric when every
/// value it got was written as a number, and textual otherwise, keeping every
/// value's text as the file wrote it. Linear in the number of values.
class AttributeCollector {
public:
  /// A value written as a number; `text` is its spelling in the file.
  void addNumber(std::string_view name, std::size_t index, double value, std::string_view text);
  /// A value written as text (or as something else kept as text).
  void addText(std::string_view name, std::size_t index, std::string_view text);
  /// A value written as true or false: kept as that text, in a column
  /// declared Boolean when all its values are.
  void addBoolean(std::string_view name, std::size_t index, bool value);
  /// Fills one node column of `document` per name, in the order the names
  /// first appeared.
  void fillNodeColumns(GraphDocument &document) const;
  /// Fills one edge column of `document` per name, likewise.
  void fillEdgeColumns(GraphDocument &document) const;

private:
  struct Value {
    std::size_t index;
    double number;
    std::string text;
  };
  struct Gathered {
    std::string name;
    bool allNumbers = true;
    bool allBooleans = true;
    std::vector<Value> values;
  };
  Gathered &gathered(std::string_view name);
  /// Fills one column per name, made through `column(name, kind)`.
  void fill(const std::function<AttributeColumn &(const std::string &, AttributeColumn::Kind)>
                &column) const;

  std::vector<Gathered> columns_;
  std::unordered_map<std::string, std::size_t> byName_;
};
