#pragma once
// Base of every plugin: identity answers plus declared parameters.
#include <string>
#include <velto/WithDependency.h>
#include <velto/WithParameter.h>

namespace vlt {

/// Category names of the host.
inline constexpr char ALGORITHM_CATEGORY[] = "Algorithm";
inline constexpr char PROPERTY_ALGORITHM_CATEGORY[] = "Property";
inline constexpr char LAYOUT_ALGORITHM_CATEGORY[] = "Layout";

/// A plugin's identity. The plugin answers its texts; the host derives the
/// numbers: major()/minor() are the parts of release() before and after its
/// first '.', veltoMajor()/veltoMinor() those of veltoRelease(); id() is 0
/// for every plugin of a shared library and programmingLanguage() "C++".
class Plugin : public WithParameter, public WithDependency {
public:
  ~Plugin() override = default;
  virtual std::string icon() const;
  virtual std::string category() const = 0;
  virtual std::string name() const = 0;
  virtual std::string group() const = 0;
  virtual std::string author() const = 0;
  virtual std::string date() const = 0;
  virtual std::string info() const = 0;
  virtual std::string release() const = 0;
  virtual std::string veltoRelease() const = 0;
  virtual std::string major() const;
  virtual std::string minor() const;
  virtual std::string veltoMajor() const;
  virtual std::string veltoMinor() const;
  virtual int id() const;
  virtual std::string programmingLanguage() const;
};

/// The part of a "major.minor[.patch]" release text before its first '.'.
std::string releaseMajor(const std::string &release);
/// The part between the first and the second '.', empty if there is none.
std::string releaseMinor(const std::string &release);

} // namespace vlt
