#pragma once
// A fresh folder for one test's files, and the bytes of a file in it.
#include <filesystem>
#include <string>
#include <vector>

/// A folder of its own under the system's temporary folder, removed with
/// everything in it when the test is done, even when the test made it
/// read-only.
class ScratchFolder {
public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;
  ~ScratchFolder();

  /// The folder itself.
  const std::filesystem::path &path() const { return path_; }
  /// The entry `name` of the folder.
  std::filesystem::path path(const std::string &name) const { return path_ / name; }
  /// The same as text, for command lines.
  std::string file(const std::string &name) const { return path(name).string(); }
  /// The names of the folder's entries, hidden ones included, sorted.
  std::vector<std::string> fileNames() const;

private:
  std::filesystem::path path_;
};

/// The bytes of the file at `path`; empty when it cannot be read.
std::string fileText(const std::filesystem::path &path);
