#pragma once
// A fresh folder for one test's files, removed with everything in it.
#include <filesystem>
#include <string>
#include <vector>

class TempFolder {
public:
  TempFolder();
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  ~TempFolder();

  std::string file(const std::string &name) const { return (path_ / name).string(); }
  /// The names of the files in the folder, hidden ones included, sorted.
  std::vector<std::string> fileNames() const;

private:
  std::filesystem::path path_;
};
