#pragma once
// A file that appears complete or not at all.
#include <fstream>
#include <string>

/// Writes go to a fresh temporary file beside the target; `commit` flushes,
/// closes and renames it over the target in one step. Until then an existing
/// target is untouched, and a file that is never committed is removed.
/// A new target gets the permissions the umask allows; an existing one keeps its own.
class AtomicFile {
public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;
  ~AtomicFile();

  /// Creates the temporary file for `target`; false with a one-line `error` naming the target.
  bool open(const std::string &target, std::string &error);
  std::ostream &stream() { return stream_; }
  /// Flushes, closes and renames into place; on failure removes the temporary
  /// file and returns false with a one-line `error`.
  bool commit(std::string &error);

private:
  void discard();
  std::string target_;
  std::string temporary_;
  std::ofstream stream_;
};
