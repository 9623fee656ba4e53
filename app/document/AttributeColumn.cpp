#include "AttributeColumn.h"

#include <charconv>
#include <cmath>

void AttributeColumn::grow(std::size_t index) {
  if (index < present_.size()) return;
  present_.resize(index + 1, 0);
  if (kind_ == Kind::Number) numbers_.resize(index + 1, 0.0);
  else texts_.resize(index + 1);
}

void AttributeColumn::reserve(std::size_t count) {
  present_.reserve(count);
  if (kind_ == Kind::Number) numbers_.reserve(count);
  else texts_.reserve(count);
}

void AttributeColumn::setNumber(std::size_t index, double value) {
  grow(index);
  present_[index] = 1;
  if (kind_ == Kind::Number) numbers_[index] = value;
  else {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    texts_[index].assign(buf, end);
  }
}

void AttributeColumn::setText(std::size_t index, std::string_view value) {
  if (kind_ == Kind::Number) {
    double parsed = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    grow(index);
    present_[index] = 1;
    numbers_[index] = (ec == std::errc() && end == value.data() + value.size()) ? parsed : NAN;
    return;
  }
  grow(index);
  present_[index] = 1;
  texts_[index].assign(value);
}

void AttributeColumn::convertToText() {
  if (kind_ == Kind::Text) return;
  texts_.resize(numbers_.size());
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    if (!present_[i]) continue;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, numbers_[i]);
    texts_[i].assign(buf, end);
  }
  numbers_ = std::vector<double>();
  kind_ = Kind::Text;
}

std::string AttributeColumn::text(std::size_t index) const {
  if (!has(index)) return "";
  if (kind_ == Kind::Text) return texts_[index];
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, numbers_[index]);
  return std::string(buf, end);
}

std::optional<double> AttributeColumn::number(std::size_t index) const {
  if (!has(index)) return std::nullopt;
  if (kind_ == Kind::Number) return numbers_[index];
  const std::string &t = texts_[index];
  double parsed = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
  return parsed;
}
