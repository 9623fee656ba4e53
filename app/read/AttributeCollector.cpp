/*
 * Holds values per name in arrival order, with two flags that start true and can only be cleared.
 * The fill methods then make one column per name, of the kind the flags still allow, and replay
 * the values into it. They belong after the last add, because a single word among numbers turns
 * the whole column to text.
 */
#include "AttributeCollector.h"

AttributeCollector::Gathered &AttributeCollector::gathered(std::string_view name) {
  // The map holds positions, not pointers, because columns_ may move its elements as it grows; the
  // returned reference is likewise good only until another name is added.
  auto [it, inserted] = byName_.try_emplace(std::string(name), columns_.size());
  if (inserted) {
    columns_.emplace_back();
    columns_.back().name = name;
  }
  return columns_[it->second];
}

void AttributeCollector::addNumber(std::string_view name, std::size_t index, double value,
                                   std::string_view text) {
  Gathered &column = gathered(name);
  column.allBooleans = false;
  column.values.push_back(Value{index, value, std::string(text)});
}

void AttributeCollector::addText(std::string_view name, std::size_t index, std::string_view text) {
  Gathered &column = gathered(name);
  column.allNumbers = false;
  column.allBooleans = false;
  column.values.push_back(Value{index, 0.0, std::string(text)});
}

void AttributeCollector::addBoolean(std::string_view name, std::size_t index, bool value) {
  Gathered &column = gathered(name);
  column.allNumbers = false;
  column.values.push_back(Value{index, 0.0, value ? "true" : "false"});
}

void AttributeCollector::fillNodeColumns(GraphDocument &document) const {
  fill([&](const std::string &name, AttributeColumn::Kind kind) -> AttributeColumn & {
    return document.nodeColumn(name, kind);
  });
}

void AttributeCollector::fillEdgeColumns(GraphDocument &document) const {
  fill([&](const std::string &name, AttributeColumn::Kind kind) -> AttributeColumn & {
    return document.edgeColumn(name, kind);
  });
}

void AttributeCollector::fill(
    const std::function<AttributeColumn &(const std::string &, AttributeColumn::Kind)> &column)
    const {
  for (const Gathered &gathered : columns_) {
    // Each add clears at least one flag, so both are never true here. The values 1, x and 2.50
    // make a Text column that keeps "2.50" as spelled.
    AttributeColumn &target =
        column(gathered.name,
               gathered.allNumbers ? AttributeColumn::Kind::Number : AttributeColumn::Kind::Text);
    if (gathered.allBooleans) target.declareType(AttributeColumn::ValueType::Boolean);
    // Replayed in arrival order, so a later value for the same index replaces an earlier one.
    for (const Value &value : gathered.values) {
      if (gathered.allNumbers)
        target.setNumber(value.index, value.number);
      else
        target.setText(value.index, value.text);
    }
  }
}
