#pragma once
// The parameters a run was given, as the report shows them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <velto/DataSet.h>
#include <velto/Plugin.h>

#include "RunRecord.h"

/// Reads the declared parameters of an algorithm back from its data set.
class RunParameters {
public:
  RunParameters(const vlt::Plugin &algorithm, const vlt::DataSet &parameters)
      : algorithm_(algorithm), parameters_(parameters) {}

  /// Name -> value in declared order: booleans and numbers as JSON values
  /// (floats in their shortest text), properties as what fills them or null.
  nlohmann::ordered_json values(const RunRecord &run) const;
  /// The value of a declared float parameter `name`, if there is one, exactly
  /// as the algorithm reads it (0.05f, not 0.05).
  std::optional<double> declaredFloat(const std::string &name) const;
  const vlt::Plugin &algorithm() const { return algorithm_; }

private:
  nlohmann::ordered_json valueOf(const vlt::ParameterDescription &parameter,
                                 const RunRecord &run) const;
  const vlt::Plugin &algorithm_;
  const vlt::DataSet &parameters_;
};
