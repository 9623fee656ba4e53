#include "ParameterAssignments.h"

#include <velto/ParameterValue.h>

#include "AttributeOptions.h"

namespace {

std::string trimmed(const std::string &text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

} // namespace

ParameterAssignments::ParameterAssignments(std::string algorithm,
                                           const std::vector<vlt::ParameterDescription> &declared)
    : algorithm_(std::move(algorithm)), declared_(declared) {}

const vlt::ParameterDescription *ParameterAssignments::find(const std::string &name) const {
  for (const vlt::ParameterDescription &parameter : declared_)
    if (parameter.name == name) return &parameter;
  return nullptr;
}

std::string ParameterAssignments::settableNames() const {
  std::string names;
  for (const vlt::ParameterDescription &parameter : declared_)
    if (!vlt::isPropertyKind(vlt::parameterKind(parameter.type)))
      names += (names.empty() ? "\"" : ", \"") + parameter.name + "\"";
  return names.empty() ? "none" : names;
}

bool ParameterAssignments::apply(const std::string &assignment, vlt::DataSet &set,
                                 std::string &error) const {
  const std::size_t equals = assignment.find('=');
  const std::string name = trimmed(assignment.substr(0, equals));
  if (equals == std::string::npos || name.empty()) {
    error = "-p \"" + assignment + "\" is not NAME=VALUE (" + algorithm_ +
            " takes: " + settableNames() + ")";
    return false;
  }
  const vlt::ParameterDescription *parameter = find(name);
  if (!parameter) {
    error = "unknown parameter \"" + name + "\" of " + algorithm_ +
            " (-p takes: " + settableNames() + ")";
    return false;
  }
  if (!vlt::setParameterFromText(set, *parameter, trimmed(assignment.substr(equals + 1)), error)) {
    if (const AttributeOption *option = attributeOptionFor(*parameter))
      error += "; use " + std::string(option->option) + " instead";
    return false;
  }
  return true;
}
