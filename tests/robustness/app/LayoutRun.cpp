/*
 * Starts velto-layout as a child process with both output streams in one file, then follows it
 * through pid_, which is positive until the child is reaped and -1 afterwards. finished() polls
 * and wait() blocks; whichever reaps the child stores its status, so later calls answer from
 * status_. Signals and the destructor check pid_ first, because the system may give a reaped pid
 * to another process.
 */
#include "LayoutRun.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Expects a child that has ended: exit code 2 stays 2, death by SIGKILL (9) becomes 137, as a
// shell reports it.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

/// The environment for the program: under LeakSanitizer, fontconfig's caches
/// (kept by the library to the end of the process) are not the program's leak.
std::vector<std::string> childEnvironment() {
  // An inherited LSAN_OPTIONS is held back and merged into one entry below, since with duplicates
  // it is unclear which one the program would read.
  std::vector<std::string> environment;
  for (char **entry = environ; *entry != nullptr; ++entry)
    if (std::string_view(*entry).rfind("LSAN_OPTIONS=", 0) != 0) environment.emplace_back(*entry);
  const char *lsan = std::getenv("LSAN_OPTIONS");
  environment.push_back(std::string("LSAN_OPTIONS=") + (lsan != nullptr ? std::string(lsan) + ":" : "") +
                        "print_suppressions=0:suppressions=" VELTO_TEST_DATA_DIR "/lsan.supp");
  return environment;
}

} // namespace

LayoutRun::LayoutRun(const std::vector<std::string> &args, const std::string &errorFile) {
  std::vector<std::string> words{VELTO_LAYOUT_EXE};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<std::string> environment = childEnvironment();
  // The pointers go into the strings of words and environment, so neither vector may change before
  // execve. All of this is built before the fork because allocating in the child of a threaded
  // process can deadlock.
  std::vector<char *> argv;
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char *> envp;
  for (std::string &entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = ::open("/dev/null", O_RDONLY);
  if (err < 0 || in < 0) throw std::runtime_error("cannot open the program's streams");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in, STDIN_FILENO);
    ::dup2(err, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // A test runner that ignores SIGINT must not hand that on.
    std::signal(SIGINT, SIG_DFL);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(err);
  ::close(in);
  if (pid_ < 0) throw std::runtime_error("fork failed");
}

LayoutRun::~LayoutRun() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int raw = 0;
  ::waitpid(pid_, &raw, 0);
}

bool LayoutRun::finished() {
  if (pid_ <= 0) return true;
  int raw = 0;
  // WNOHANG gives 0 while the child still runs.
  if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
  status_ = statusOf(raw);
  pid_ = -1;
  return true;
}

void LayoutRun::sendSignal(int signal) const {
  if (pid_ > 0) ::kill(pid_, signal);
}

int LayoutRun::wait() {
  if (pid_ > 0) {
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0)
      if (errno != EINTR) throw std::runtime_error("waitpid failed");
    status_ = statusOf(raw);
    pid_ = -1;
  }
  return status_;
}
