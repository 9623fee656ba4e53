#pragma once
// Runs a program as a user would: arguments, standard streams, exit status,
// and signals at a moment of the test's choosing. LayoutProgram.h names the
// built velto-layout.
#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

/// What one finished run gave.
struct ProgramResult {
  int status = -1; ///< the exit status, or 128 + signal when a signal ended it
  std::string out;
  std::string err;
};

/// Runs `command` (the program, found on PATH without a '/', then its
/// arguments) to its end; `input` is its standard input. A program that
/// cannot be started exits with 127.
ProgramResult runProgram(const std::vector<std::string> &command, const std::string &input = "");

/// A run of `command` in progress, with empty standard input; killed and
/// reaped if the test ends before it does.
class RunningProgram {
public:
  /// Standard error is read here (readErrorLine, wait); standard output is dropped.
  explicit RunningProgram(const std::vector<std::string> &command);
  /// Standard output and error both go to the file `logFile`.
  RunningProgram(const std::vector<std::string> &command, const std::string &logFile);
  RunningProgram(const RunningProgram &) = delete;
  RunningProgram &operator=(const RunningProgram &) = delete;
  ~RunningProgram();

  /// The next line of standard error without its newline; false at its end.
  bool readErrorLine(std::string &line);
  /// True once the program has ended (it is then reaped).
  bool finished();
  /// Sends `signal` while the program runs.
  void sendSignal(int signal) const;
  /// Sends SIGINT, as Ctrl-C does.
  void interrupt() const { sendSignal(SIGINT); }
  /// Waits for the end; `err` holds standard error when it is read here.
  ProgramResult wait();

private:
  pid_t pid_ = -1;
  int status_ = -1;
  int errFd_ = -1;
  std::string buffer_;
  std::string errSoFar_;
};
