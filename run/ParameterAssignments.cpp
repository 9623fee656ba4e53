/*
 * Applies one "NAME=VALUE" text at a time to a parameter set, checked against the parameters an
 * algorithm declares. The text is split and trimmed, the name looked up exactly, and the
 * conversion left to the declared type. Most of the code serves the error texts, which look beyond
 * the algorithm: an unknown name is searched for in the other registered layout algorithms before
 * a spelling is suggested.
 */
#include "ParameterAssignments.h"

#include <velto/LayoutAlgorithm.h>
#include <velto/ParameterValue.h>
#include <velto/PluginLister.h>

#include "AttributeOptions.h"
#include "NameSpelling.h"

namespace {

/// `name` as a command line takes it: in double quotes when it has a blank.
std::string shellWord(const std::string &name) {
  return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

std::vector<std::string> declaredNames(const std::vector<vlt::ParameterDescription> &declared) {
  std::vector<std::string> names;
  for (const vlt::ParameterDescription &parameter : declared) names.push_back(parameter.name);
  return names;
}

std::string trimmed(const std::string &text) {
  // Text of blanks alone becomes ""; otherwise a last non-blank exists too. In "  a b " the first
  // is at 2 and the last at 4, so 3 characters remain: "a b".
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

} // namespace

ParameterAssignments::ParameterAssignments(std::string algorithm,
                                           const std::vector<vlt::ParameterDescription> &declared)
    : algorithm_(std::move(algorithm)), declared_(declared) {}

const vlt::ParameterDescription *ParameterAssignments::find(const std::string &name) const {
  // The comparison is exact; a name that differs in case fails here and is dealt with in the error
  // text.
  for (const vlt::ParameterDescription &parameter : declared_)
    if (parameter.name == name) return &parameter;
  return nullptr;
}

std::string ParameterAssignments::settableNames() const {
  std::vector<std::string> names;
  // Parameters that hold a graph property are left out of the list offered for -p; `apply` points
  // to an option of their own where there is one.
  for (const vlt::ParameterDescription &parameter : declared_)
    if (!vlt::isPropertyKind(vlt::parameterKind(parameter.type))) names.push_back(parameter.name);
  return quotedNames(names);
}

std::string ParameterAssignments::unknownNameError(const std::string &name) const {
  // An empty owner means that no other algorithm declares the name. `declared` is the spelling
  // used there, which may differ in case from the typed one.
  if (const auto [owner, declared] = otherAlgorithmDeclaring(name); !owner.empty())
    return "\"" + declared + "\" is a parameter of " + owner + ", not of " + algorithm_ +
           " (add -a " + shellWord(owner) + "; " + algorithm_ + " takes: " + settableNames() + ")";
  return "unknown parameter \"" + name + "\" of " + algorithm_ +
         didYouMean(name, declaredNames(declared_)) + " (-p takes: " + settableNames() + ")";
}

std::pair<std::string, std::string>
ParameterAssignments::otherAlgorithmDeclaring(const std::string &name) const {
  // The first match in the registry's order is reported, even if several algorithms declare the
  // name.
  for (const std::string &other : vlt::PluginLister::availablePlugins()) {
    const auto *plugin =
        dynamic_cast<const vlt::LayoutAlgorithm *>(vlt::PluginLister::pluginInformation(other));
    if (!plugin || other == algorithm_) continue;
    const std::vector<std::string> names = declaredNames(plugin->getParameters());
    // `declared` points into `names`, which ends with this round of the loop, so the pair takes a
    // copy of the text.
    if (const std::string *declared = sameName(name, names)) return {other, *declared};
  }
  return {};
}

bool ParameterAssignments::apply(const std::string &assignment, vlt::DataSet &set,
                                 std::string &error) const {
  // The first '=' separates, so a value may contain more of them: "a = b=c" gives the name "a" and
  // the value "b=c".
  const std::size_t equals = assignment.find('=');
  const std::string name = trimmed(assignment.substr(0, equals));
  // Without '=' the name above is the whole text, and this return must come before the value is
  // cut out: `npos` + 1 wraps to 0, which would take the whole text as the value.
  if (equals == std::string::npos || name.empty()) {
    error = "-p \"" + assignment + "\" is not NAME=VALUE (" + algorithm_ +
            " takes: " + settableNames() + ")";
    return false;
  }
  const vlt::ParameterDescription *parameter = find(name);
  if (!parameter) {
    error = unknownNameError(name);
    return false;
  }
  if (!vlt::setParameterFromText(set, *parameter, trimmed(assignment.substr(equals + 1)), error)) {
    // The conversion's own message stays in front, and the option that sets such a parameter is
    // added to it.
    if (const AttributeOption *option = attributeOptionFor(*parameter))
      error += "; use " + std::string(option->option) + " instead";
    return false;
  }
  return true;
}
