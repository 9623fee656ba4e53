/*
 * Prints what the plugin registry holds, either as text for people or as one indented JSON
 * document for programs. Listing walks the registered names and prints each plugin's identity;
 * describing first resolves the requested name to a registered one, then prints that plugin's
 * declared parameters. Both branch on the same flag: JSON entries are gathered in an array and
 * written once at the end, while text is streamed entry by entry. HTML texts become plain lines in
 * the text form and stay raw in JSON.
 */
#include "PluginCatalogue.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <velto/ParameterValue.h>
#include <velto/PluginLister.h>

#include "AttributeOptions.h"
#include "NameSpelling.h"
#include "PlainText.h"

namespace {

using Json = nlohmann::ordered_json;

void printJson(std::ostream &out, const Json &json) {
  // Plugin texts are not checked for UTF-8; a bad byte must not abort the listing.
  out << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

// Each entry is a two-item list that starts with a string, which makes the library build an object
// instead of an array. The ordered JSON type keeps the keys in the order written here.
Json identityJson(const vlt::Plugin &plugin) {
  return {{"name", plugin.name()},
          {"group", plugin.group()},
          {"category", plugin.category()},
          {"author", plugin.author()},
          {"date", plugin.date()},
          {"info", plugin.info()},
          {"release", plugin.release()},
          {"veltoRelease", plugin.veltoRelease()},
          {"icon", plugin.icon()},
          {"major", plugin.major()},
          {"minor", plugin.minor()},
          {"veltoMajor", plugin.veltoMajor()},
          {"veltoMinor", plugin.veltoMinor()},
          {"id", plugin.id()},
          {"programmingLanguage", plugin.programmingLanguage()}};
}

/// "  label: text", continuation lines of a many-line text indented below it.
void printField(std::ostream &out, const std::string &label, const std::string &text) {
  // The 4 covers the two leading blanks and the ": " after the label: "info" gives 8, the column
  // where its text starts.
  const std::string indent(label.size() + 4, ' ');
  out << "  " << label << ": ";
  for (char c : text) {
    out << c;
    if (c == '\n') out << indent;
  }
  out << '\n';
}

void printIdentity(std::ostream &out, const vlt::Plugin &plugin) {
  out << plugin.name() << '\n';
  printField(out, "group", plugin.group());
  printField(out, "category", plugin.category());
  // The converted text has no newline at its end, so printField leaves no dangling indent after
  // it.
  printField(out, "info", plainTextOfHtml(plugin.info()));
  printField(out, "author", plugin.author());
  printField(out, "date", plugin.date());
  printField(out, "release", plugin.release());
  printField(out, "major", plugin.major());
  printField(out, "minor", plugin.minor());
  printField(out, "veltoRelease", plugin.veltoRelease());
  printField(out, "veltoMajor", plugin.veltoMajor());
  printField(out, "veltoMinor", plugin.veltoMinor());
  printField(out, "icon", plugin.icon());
  printField(out, "id", std::to_string(plugin.id()));
  printField(out, "programmingLanguage", plugin.programmingLanguage());
}

const char *directionName(vlt::ParameterDirection direction) {
  switch (direction) {
  case vlt::IN_PARAM: return "IN_PARAM";
  case vlt::OUT_PARAM: return "OUT_PARAM";
  case vlt::INOUT_PARAM: return "INOUT_PARAM";
  }
  // Reached only by a value outside the three cases, so the caller still gets printable text.
  return "unknown";
}

std::string kindName(const vlt::ParameterDescription &parameter) {
  return vlt::parameterKindName(vlt::parameterKind(parameter.type));
}

/// "unsigned integer, default 100" and how the command line sets it. A
/// declared default is passed whenever -p sets no value, so "mandatory"
/// (the declaration's flag: the algorithm needs a value) concerns the user
/// only for a parameter without one.
std::string summary(const vlt::ParameterDescription &parameter) {
  std::string text = kindName(parameter);
  // An empty default text counts as no default.
  if (!parameter.defaultValue.empty())
    text += ", default " + parameter.defaultValue;
  else
    text += parameter.mandatory ? ", no default, must be set" : ", optional, none by default";
  // IN_PARAM goes unmentioned; only the other directions are spelled out.
  if (parameter.direction != vlt::IN_PARAM)
    text += std::string(", ") + directionName(parameter.direction);
  // The option is looked up first, so a property parameter that has one is shown with it, and only
  // a property without one is called not settable.
  if (const AttributeOption *option = attributeOptionFor(parameter))
    text += ", set with " + std::string(option->option);
  else if (vlt::isPropertyKind(vlt::parameterKind(parameter.type)))
    text += ", not settable from the command line";
  return text;
}

void printParameter(std::ostream &out, const vlt::ParameterDescription &parameter) {
  out << '\n' << parameter.name << '\n' << "  " << summary(parameter) << '\n';
  const std::string help = plainTextOfHtml(parameter.help);
  // Help that is empty, or markup without text, ends the entry after its summary line.
  if (help.empty()) return;
  out << "  ";
  for (char c : help) out << c << (c == '\n' ? "  " : "");
  out << '\n';
}

} // namespace

void PluginCatalogue::list() const {
  Json all = Json::array();
  bool first = true;
  for (const std::string &name : vlt::PluginLister::availablePlugins()) {
    const vlt::Plugin *plugin = vlt::PluginLister::pluginInformation(name);
    // A name without plugin information is skipped in both forms; `first` stays as it was, so no
    // stray blank line appears.
    if (!plugin) continue;
    if (json_) {
      all.push_back(identityJson(*plugin));
      continue;
    }
    if (!first) out_ << '\n';
    printIdentity(out_, *plugin);
    first = false;
  }
  // With no plugins this still prints an empty array, so a program reading it gets valid JSON.
  if (json_) printJson(out_, all);
}

// Nothing is written to the output until the name is resolved, so a failure only fills `error`.
bool PluginCatalogue::describe(const std::string &name, std::string &error) const {
  const std::vector<std::string> names = vlt::PluginLister::availablePlugins();
  const std::string *match = sameName(name, names);
  if (!match) {
    error = "no algorithm \"" + name + "\" is registered" + didYouMean(name, names) +
            " (registered: " + quotedNames(names) + ")";
    return false;
  }
  // Looks up the registered spelling, since `name` may differ from it in case.
  const vlt::Plugin *plugin = vlt::PluginLister::pluginInformation(*match);
  const std::vector<vlt::ParameterDescription> &parameters = plugin->getParameters();
  if (json_) {
    // Here `mandatory` is the bare declared flag, not weighed against the default as in summary(),
    // and a missing default is an empty string.
    Json all = Json::array();
    for (const vlt::ParameterDescription &parameter : parameters)
      all.push_back({{"name", parameter.name},
                     {"type", kindName(parameter)},
                     {"help", parameter.help},
                     {"defaultValue", parameter.defaultValue},
                     {"mandatory", parameter.mandatory},
                     {"direction", directionName(parameter.direction)}});
    printJson(out_, all);
    return true;
  }
  out_ << plugin->name() << " (" << plugin->category() << ", " << plugin->group()
       << "): " << parameters.size() << (parameters.size() == 1 ? " parameter" : " parameters")
       << ", set with -p \"NAME=VALUE\"; one left out takes its default\n";
  for (const vlt::ParameterDescription &parameter : parameters) printParameter(out_, parameter);
  return true;
}
