/*
 * Turns the text of a parameter into a typed entry of a DataSet. The declared type name is first
 * mapped to a kind, and the kind picks the parser; a value is stored only after its whole text has
 * parsed, so a failure leaves the set as it was. Declared defaults take the same path as text
 * passed in by a caller, so both obey the same notation.
 */
#include <velto/ParameterValue.h>

#include <charconv>
#include <cmath>
#include <type_traits>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutProperty.h>

namespace vlt {

// Names are compared with what parameterTypeName yields for the supported types, so a new kind
// needs a line here, a name in parameterKindName and either a case in setParameterFromText or a
// place in isPropertyKind. A name that matches none is Unknown.
ParameterKind parameterKind(const std::string &typeName) {
  if (typeName == parameterTypeName<bool>()) return ParameterKind::Boolean;
  if (typeName == parameterTypeName<int>()) return ParameterKind::Integer;
  if (typeName == parameterTypeName<unsigned>()) return ParameterKind::UnsignedInteger;
  if (typeName == parameterTypeName<float>()) return ParameterKind::Float;
  if (typeName == parameterTypeName<double>()) return ParameterKind::Double;
  if (typeName == parameterTypeName<std::string>()) return ParameterKind::String;
  if (typeName == parameterTypeName<DoubleProperty *>()) return ParameterKind::DoubleProperty;
  if (typeName == parameterTypeName<BooleanProperty *>()) return ParameterKind::BooleanProperty;
  if (typeName == parameterTypeName<LayoutProperty *>()) return ParameterKind::LayoutProperty;
  return ParameterKind::Unknown;
}

std::string parameterKindName(ParameterKind kind) {
  switch (kind) {
  case ParameterKind::Boolean: return "Boolean";
  case ParameterKind::Integer: return "integer";
  case ParameterKind::UnsignedInteger: return "unsigned integer";
  case ParameterKind::Float: return "float";
  case ParameterKind::Double: return "double";
  case ParameterKind::String: return "string";
  case ParameterKind::DoubleProperty: return "DoubleProperty";
  case ParameterKind::BooleanProperty: return "BooleanProperty";
  case ParameterKind::LayoutProperty: return "LayoutProperty";
  case ParameterKind::Unknown: break;
  }
  return "unknown";
}

bool isPropertyKind(ParameterKind kind) {
  return kind == ParameterKind::DoubleProperty || kind == ParameterKind::BooleanProperty ||
         kind == ParameterKind::LayoutProperty;
}

namespace {

bool parseBool(const std::string &text, bool &value) {
  if (text == "true" || text == "1")
    value = true;
  else if (text == "false" || text == "0")
    value = false;
  else
    return false;
  return true;
}

// The whole text must be one number in the C locale's notation: no blanks,
// no leading '+', no hexadecimal; reals must be finite in their own type.
template <typename T> bool parseNumber(const std::string &text, T &value) {
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so the end check is what rejects "3.5"
  // for an int: it reads 3 and stops at the dot. Overflow, and a minus sign for an unsigned type,
  // come back in ec.
  if (text.empty() || ec != std::errc() || ptr != end) return false;
  // from_chars accepts "inf" and "nan" as reals, so they are turned away here.
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
  return true;
}

template <typename T>
bool parseInto(DataSet &set, const std::string &name, const std::string &text) {
  T value{};
  if (!parseNumber(text, value)) return false;
  set.set(name, value);
  return true;
}

} // namespace

bool setParameterFromText(DataSet &set, const ParameterDescription &d, const std::string &text,
                          std::string &error) {
  const ParameterKind kind = parameterKind(d.type);
  const std::string kindName = parameterKindName(kind);
  // kindName is never empty, so [0] is a real letter: "integer" gives "an integer", "float" gives
  // "a float".
  const bool vowel = std::string("aeiouAEIOU").find(kindName[0]) != std::string::npos;
  const std::string expected = (vowel ? "an " : "a ") + kindName;
  bool ok = false;
  switch (kind) {
  case ParameterKind::Boolean: {
    bool v = false;
    if ((ok = parseBool(text, v))) set.set(d.name, v);
    break;
  }
  case ParameterKind::Integer: ok = parseInto<int>(set, d.name, text); break;
  case ParameterKind::UnsignedInteger: ok = parseInto<unsigned>(set, d.name, text); break;
  case ParameterKind::Float: ok = parseInto<float>(set, d.name, text); break;
  case ParameterKind::Double: ok = parseInto<double>(set, d.name, text); break;
  case ParameterKind::String:
    set.set(d.name, text);
    ok = true;
    break;
  // Property kinds and Unknown leave here with their own message, before the one about text that
  // does not parse.
  default:
    error = "parameter \"" + d.name + "\" takes " + expected + ", which cannot be given as text";
    return false;
  }
  if (!ok) {
    error = "parameter \"" + d.name + "\" takes " + expected +
            (kind == ParameterKind::Boolean ? " (true, false, 1 or 0)" : "") + ", not \"" + text +
            "\"";
  }
  return ok;
}

void WithParameter::buildDefaultDataSet(DataSet &set) const {
  for (const auto &d : parameters_) {
    // Property kinds have no text form, and an empty default adds no entry, even for a string. A
    // default that does not parse adds none either.
    if (d.defaultValue.empty() || isPropertyKind(parameterKind(d.type))) continue;
    std::string ignored;
    setParameterFromText(set, d, d.defaultValue, ignored);
  }
}

} // namespace vlt
