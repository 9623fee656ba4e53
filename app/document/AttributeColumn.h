#pragma once
// Values of one attribute of a file's nodes or edges, indexed by host id.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One named attribute. A column is numeric (values kept as doubles, cheap for
/// millions of edge weights) or textual; an element may have no value. A
/// column may have a default, the value of every element without its own: it
/// is kept once, so that a file declaring long defaults for many columns
/// costs what it weighs, not its size times the number of elements.
class AttributeColumn {
public:
  enum class Kind { Number, Text };
  /// The type writers declare for the values: GraphML's and GEXF's own
  /// types, JSON's numbers and booleans, and graph-tool's vectors of reals
  /// (its `pos`), kept as text "x, y".
  enum class ValueType { Real, Integer, Boolean, Text, RealVector };

  AttributeColumn(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}

  const std::string &name() const { return name_; }
  Kind kind() const { return kind_; }
  /// Number of elements the column has room for (those after it have no value).
  std::size_t size() const { return present_.size(); }

  /// Makes room for values up to this many elements without reallocating.
  void reserve(std::size_t count);
  void setNumber(std::size_t index, double value);
  void setText(std::size_t index, std::string_view value);
  /// Makes a Number column textual, each value its shortest exact text, for
  /// readers that learn only late that a column holds words.
  void convertToText();
  /// Gives every element without a value of its own this one (text read as
  /// a number in a Number column, as setText does).
  void setDefaultText(std::string_view value);
  void setDefaultNumber(double value);
  /// The default as text (numbers in their shortest exact form), if there is one.
  std::optional<std::string> defaultText() const;
  /// Whether the element has a value, its own or the default.
  bool has(std::size_t index) const { return hasOwn(index) || hasDefault_; }
  /// Whether the element has a value of its own, not the default.
  bool hasOwn(std::size_t index) const { return index < present_.size() && present_[index]; }
  /// The value as text: numbers in their shortest exact form; "" when absent.
  std::string text(std::size_t index) const;
  /// The value as a number, if it has one that reads as a number.
  std::optional<double> number(std::size_t index) const;
  /// Records the type the file declared for the values (GraphML's int,
  /// GEXF's boolean, ...), so that a writer declares the same again.
  void declareType(ValueType type) { declared_ = type; }
  /// The ValueType of a type name of GraphML or GEXF ("int", "integer",
  /// "long", "double", "boolean", ...; any case), RealVector for graph-tool's
  /// "vector_float" and "vector_double"; Text for any other.
  static ValueType valueTypeNamed(std::string_view typeName);
  /// The declared type; without one, Integer for a Number column of whole
  /// numbers (GML's and JSON's 7), Real for other numbers, Text for text.
  /// Linear in the column's size.
  ValueType valueType() const;

private:
  void grow(std::size_t index);
  std::string name_;
  Kind kind_;
  std::vector<double> numbers_;
  std::vector<std::string> texts_;
  std::vector<std::uint8_t> present_;
  bool hasDefault_ = false;
  double defaultNumber_ = 0;
  std::string defaultText_;
  std::optional<ValueType> declared_;
};
