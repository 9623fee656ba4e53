#include "DotNames.h"

namespace {
/// Whether `text` is some backslashes, none or more, then '%' and the rest.
bool backslashesThenPercent(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\\');
  return first != std::string_view::npos && text[first] == '%';
}
} // namespace

std::string dotNameOfId(std::string_view id) {
  return backslashesThenPercent(id) ? "\\" + std::string(id) : std::string(id);
}

std::string idOfDotName(std::string_view name) {
  if (name.size() > 1 && name[0] == '\\' && backslashesThenPercent(name)) name.remove_prefix(1);
  return std::string(name);
}
