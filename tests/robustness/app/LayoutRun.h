#pragma once
// The built velto-layout, started in the background so that a test can
// signal it at a moment of its choosing.
#include <string>
#include <sys/types.h>
#include <vector>

class LayoutRun {
public:
  /// Starts velto-layout with `args`; its standard output and error go to
  /// `errorFile` (both), standard input is empty.
  LayoutRun(const std::vector<std::string> &args, const std::string &errorFile);
  LayoutRun(const LayoutRun &) = delete;
  LayoutRun &operator=(const LayoutRun &) = delete;
  /// Kills and reaps a run that a failed test left behind.
  ~LayoutRun();

  /// True once the program has ended (it is then reaped).
  bool finished();
  void sendSignal(int signal) const;
  /// Waits for the end: the exit status, or 128 + the signal that ended it.
  int wait();

private:
  pid_t pid_ = -1;
  int status_ = -1;
};
