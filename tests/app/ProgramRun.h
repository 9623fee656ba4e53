#pragma once
// Runs the built velto-layout as a user would: arguments, standard streams,
// exit status, and Ctrl-C while it runs.
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

/// What one finished run gave.
struct ProgramResult {
  int status = -1; ///< the exit status, or 128 + signal when a signal ended it
  std::string out;
  std::string err;
};

/// A fresh folder for one test's files, removed with everything in it.
class ScratchFolder {
public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;
  ~ScratchFolder();
  const std::filesystem::path &path() const { return path_; }
  std::string file(const std::string &name) const { return (path_ / name).string(); }
  /// The names of the files in the folder, sorted.
  std::vector<std::string> fileNames() const;

private:
  std::filesystem::path path_;
};

/// The bytes of the file at `path`; empty when it cannot be read.
std::string fileText(const std::filesystem::path &path);

/// Runs velto-layout with `args` to its end; `input` is its standard input.
ProgramResult runLayoutProgram(const std::vector<std::string> &args, const std::string &input = "");

/// A velto-layout run in progress whose standard error is read line by line.
class RunningProgram {
public:
  explicit RunningProgram(const std::vector<std::string> &args);
  RunningProgram(const RunningProgram &) = delete;
  RunningProgram &operator=(const RunningProgram &) = delete;
  ~RunningProgram();

  /// The next line of standard error without its newline; false at its end.
  bool readErrorLine(std::string &line);
  /// Sends SIGINT, as Ctrl-C does.
  void interrupt() const;
  /// Waits for the end; the result holds the rest of standard error.
  ProgramResult wait();

private:
  pid_t pid_ = -1;
  int errFd_ = -1;
  std::string buffer_;
  std::string errSoFar_;
};
