#pragma once
// A file that appears complete or not at all.
#include <fstream>
#include <string>

/// Writes go to a fresh temporary file beside the target; `commit` flushes,
/// closes and renames it over the target in one step. Until then an existing
/// target is untouched, and a file that is never committed is removed (by a
/// handler of fatal signals too: its name is listed in TemporaryFiles).
/// A new target gets the permissions the umask allows; an existing one keeps
/// its own. A character device (/dev/null, a terminal) is no file to
/// replace: it is written directly.
class AtomicFile {
public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;
  ~AtomicFile();

  /// Creates the temporary file for `target`; false with a one-line `error` naming the target.
  bool open(const std::string &target, std::string &error);
  std::ostream &stream() { return stream_; }
  /// Flushes and closes; on failure removes the temporary file and returns
  /// false with a one-line `error`.
  bool close(std::string &error);
  /// Renames the closed temporary file over the target.
  bool replaceTarget(std::string &error);
  /// close() and replaceTarget().
  bool commit(std::string &error);

  /// The name of the temporary file of `target` when its folder allows
  /// names of `nameMax` bytes: ".<name>.velto-XXXXXX", the name cut to fit.
  static std::string temporaryPattern(const std::string &target, std::size_t nameMax);

private:
  bool openTemporary(std::string &error);
  void discard();
  std::string target_;
  std::string temporary_;
  char *listed_ = nullptr; // the temporary's name in TemporaryFiles, if a slot was free
  bool direct_ = false;
  std::ofstream stream_;
};
