/*
 * Derives release numbers by cutting release texts at their dots, and gives icon, id and language
 * fixed defaults.
 */
#include <velto/Plugin.h>

namespace vlt {

// Without a dot, find yields npos and substr keeps the whole text.
std::string releaseMajor(const std::string &release) {
  return release.substr(0, release.find('.'));
}

std::string releaseMinor(const std::string &release) {
  const auto first = release.find('.');
  if (first == std::string::npos) return "";
  const auto second = release.find('.', first + 1);
  // For "4.12.1" the dots are at 1 and 4, so 2 characters from index 2 give "12".
  return release.substr(first + 1,
                        second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string Plugin::icon() const { return ":/velto/gui/icons/32/plugin.png"; }
std::string Plugin::major() const { return releaseMajor(release()); }
std::string Plugin::minor() const { return releaseMinor(release()); }
std::string Plugin::veltoMajor() const { return releaseMajor(veltoRelease()); }
std::string Plugin::veltoMinor() const { return releaseMinor(veltoRelease()); }
int Plugin::id() const { return 0; }
std::string Plugin::programmingLanguage() const { return "C++"; }

} // namespace vlt
