#pragma once
// Declared parameters of a plugin: name, type, help, default, mandatory flag.
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>
#include <velto/ParameterRange.h>

namespace vlt {

class DataSet;
class Graph;

enum ParameterDirection { IN_PARAM = 0, OUT_PARAM = 1, INOUT_PARAM = 2 };

/// One declared parameter. `type` is the run-time type name of the value type
/// (typeid(T).name() without a leading '*').
struct ParameterDescription {
  std::string name;
  std::string type;
  std::string help;
  std::string defaultValue;
  bool mandatory = true;
  ParameterDirection direction = IN_PARAM;
};

/// The run-time type name used in ParameterDescription::type for T.
template <typename T> std::string parameterTypeName() {
  const char *name = typeid(T).name();
  return name[0] == '*' ? std::string(name + 1) : std::string(name);
}

/// The ordered list of a plugin's declared parameters.
class WithParameter {
public:
  virtual ~WithParameter() = default;

  /// Declares an input parameter of value type T.
  template <typename T>
  void addInParameter(const std::string &name, const std::string &help,
                      const std::string &defaultValue, bool isMandatory = true) {
    parameters_.push_back(
        {name, parameterTypeName<T>(), help, defaultValue, isMandatory, IN_PARAM});
  }

  const std::vector<ParameterDescription> &getParameters() const { return parameters_; }

  /// Declares where a numeric parameter gives meaningful results; hosts
  /// read the ranges in the order they were declared.
  void declareRange(ParameterRange range) { ranges_.push_back(std::move(range)); }
  const std::vector<ParameterRange> &getParameterRanges() const { return ranges_; }

  /// Fills `set` with the declared default of every parameter whose default
  /// text is not empty, parsed by its declared type.
  void buildDefaultDataSet(DataSet &set) const;

private:
  std::vector<ParameterDescription> parameters_;
  std::vector<ParameterRange> ranges_;
};

} // namespace vlt
