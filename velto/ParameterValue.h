#pragma once
// Typed values of declared parameters from and to text, for hosts that take
// parameters from users (command lines, dialogs) and for declared defaults.
#include <string>
#include <velto/WithParameter.h>

namespace vlt {

class DataSet;

/// The value kind of a parameter type name, as users read it.
enum class ParameterKind {
  Boolean,
  Integer,
  UnsignedInteger,
  Float,
  Double,
  String,
  DoubleProperty,
  BooleanProperty,
  LayoutProperty,
  Unknown
};

ParameterKind parameterKind(const std::string &typeName);
/// "Boolean", "unsigned integer", "float", "DoubleProperty", ...
std::string parameterKindName(ParameterKind kind);
/// True for kinds whose value is a host property (not settable from text).
bool isPropertyKind(ParameterKind kind);

/// Parses `text` by the type of `description` and stores it in `set` under
/// its name. On failure returns false, leaves `set` unchanged and says why in
/// `error` (booleans take true/false/1/0, numbers must be finite and whole
/// for integer kinds).
bool setParameterFromText(DataSet &set, const ParameterDescription &description,
                          const std::string &text, std::string &error);

} // namespace vlt
