#pragma once
// -p "NAME=VALUE": a declared parameter set from text by its declared type.
#include <string>
#include <utility>
#include <vector>
#include <velto/DataSet.h>
#include <velto/WithParameter.h>

/// Applies assignments to a parameter set against one algorithm's declared
/// parameters, so that every name and value is checked before the run.
class ParameterAssignments {
public:
  ParameterAssignments(std::string algorithm,
                       const std::vector<vlt::ParameterDescription> &declared);

  /// Parses `assignment` ("NAME=VALUE"; blanks around NAME and VALUE are
  /// ignored) and stores the value in `set`. On failure leaves `set` as it
  /// was and returns false with a one-line `error` that says what is accepted.
  bool apply(const std::string &assignment, vlt::DataSet &set, std::string &error) const;

private:
  const vlt::ParameterDescription *find(const std::string &name) const;
  /// The quoted names that text can set, for error messages.
  std::string settableNames() const;
  /// Why `name` is refused: another layout algorithm declares it (a
  /// parameter given without its -a), or the declared name it misspells;
  /// with the names that can be set.
  std::string unknownNameError(const std::string &name) const;
  /// The first other registered layout algorithm that declares `name` (case
  /// and '_' aside) and the name as it declares it; empty when none does.
  std::pair<std::string, std::string> otherAlgorithmDeclaring(const std::string &name) const;

  std::string algorithm_;
  const std::vector<vlt::ParameterDescription> &declared_;
};
