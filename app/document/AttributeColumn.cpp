/*
 * Values sit in one of two arrays, doubles or strings, chosen by the column's kind, beside a
 * presence byte per index that tells a stored value from filler. Setters first grow the array in
 * use and the presence bytes to the same size, then mark the index. Readers check for a value of
 * the element's own and fall back to the single default. A value given or asked for in the other
 * form is converted on the way, and convertToText switches a numeric column to strings for good.
 */
#include "AttributeColumn.h"

#include <charconv>
#include <cmath>

namespace {
// Without a precision, std::to_chars writes the fewest digits that read back as the same double:
// 7.0 gives "7". The longest such text has 24 characters, so 32 bytes suffice and `ec` needs no
// check.
std::string shortestText(double value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

// The whole text must be the number: "12px" stops at 'p' and gives NaN, as do empty text and a
// value out of range.
double numberOrNan(std::string_view text) {
  double parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  return ec == std::errc() && end == text.data() + text.size() ? parsed : NAN;
}
} // namespace

void AttributeColumn::grow(std::size_t index) {
  if (index < present_.size()) return;
  // New slots start at 0, so a gap stays absent: setting index 5 in a column of size 2 leaves 2 to
  // 4 without a value.
  present_.resize(index + 1, 0);
  if (kind_ == Kind::Number)
    numbers_.resize(index + 1, 0.0);
  else
    texts_.resize(index + 1);
}

void AttributeColumn::reserve(std::size_t count) {
  present_.reserve(count);
  if (kind_ == Kind::Number)
    numbers_.reserve(count);
  else
    texts_.reserve(count);
}

void AttributeColumn::setNumber(std::size_t index, double value) {
  grow(index);
  present_[index] = 1;
  if (kind_ == Kind::Number)
    numbers_[index] = value;
  else
    texts_[index] = shortestText(value);
}

void AttributeColumn::setDefaultText(std::string_view value) {
  hasDefault_ = true;
  if (kind_ == Kind::Number)
    defaultNumber_ = numberOrNan(value);
  else
    defaultText_.assign(value);
}

void AttributeColumn::setDefaultNumber(double value) {
  hasDefault_ = true;
  if (kind_ == Kind::Number)
    defaultNumber_ = value;
  else
    defaultText_ = shortestText(value);
}

std::optional<std::string> AttributeColumn::defaultText() const {
  if (!hasDefault_) return std::nullopt;
  return kind_ == Kind::Number ? shortestText(defaultNumber_) : defaultText_;
}

void AttributeColumn::setText(std::size_t index, std::string_view value) {
  if (kind_ == Kind::Number) {
    grow(index);
    present_[index] = 1;
    // Text that is no number is stored as NaN and still counts as present.
    numbers_[index] = numberOrNan(value);
    return;
  }
  grow(index);
  present_[index] = 1;
  texts_[index].assign(value);
}

void AttributeColumn::convertToText() {
  if (kind_ == Kind::Text) return;
  texts_.resize(numbers_.size());
  for (std::size_t i = 0; i < numbers_.size(); ++i)
    if (present_[i]) texts_[i] = shortestText(numbers_[i]);
  // Assigning a fresh vector gives the memory back, which clear() would not.
  numbers_ = std::vector<double>();
  if (hasDefault_) defaultText_ = shortestText(defaultNumber_);
  kind_ = Kind::Text;
}

std::string AttributeColumn::text(std::size_t index) const {
  if (!has(index)) return "";
  const bool own = hasOwn(index);
  if (kind_ == Kind::Text) return own ? texts_[index] : defaultText_;
  return shortestText(own ? numbers_[index] : defaultNumber_);
}

std::optional<double> AttributeColumn::number(std::size_t index) const {
  if (!has(index)) return std::nullopt;
  const bool own = hasOwn(index);
  if (kind_ == Kind::Number) return own ? numbers_[index] : defaultNumber_;
  const std::string &t = own ? texts_[index] : defaultText_;
  double parsed = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
  // A Text column yields no number for "3 km", where a Number column would hold NaN.
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
  return parsed;
}

AttributeColumn::ValueType AttributeColumn::valueType() const {
  if (declared_) return *declared_;
  if (kind_ == Kind::Text) return ValueType::Text;
  // Whole numbers up to 2^53 are exact in a double, and written without a fraction.
  constexpr double EXACT = 9007199254740992.0;
  // NaN never equals itself and infinity exceeds EXACT, so either makes the column Real.
  const auto whole = [](double value) {
    return std::trunc(value) == value && std::fabs(value) <= EXACT;
  };
  for (std::size_t i = 0; i < numbers_.size(); ++i)
    if (present_[i] && !whole(numbers_[i])) return ValueType::Real;
  return hasDefault_ && !whole(defaultNumber_) ? ValueType::Real : ValueType::Integer;
}

AttributeColumn::ValueType AttributeColumn::valueTypeNamed(std::string_view typeName) {
  std::string name(typeName);
  for (char &c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (name == "int" || name == "integer" || name == "long" || name == "short" || name == "byte" ||
      name == "biginteger")
    return ValueType::Integer;
  if (name == "float" || name == "double" || name == "bigdecimal") return ValueType::Real;
  if (name == "boolean") return ValueType::Boolean;
  if (name == "vector_float" || name == "vector_double") return ValueType::RealVector;
  return ValueType::Text;
}
