/*
 * Starts programs with fork and exec and collects their exit status and output. A run to its end
 * uses files in a scratch folder for all three streams, so no pipe can fill up and stall the
 * program. A run in progress sends standard error either through a pipe that is read line by line
 * or, with standard output, into a log file. Once finished() or wait() has reaped the child, pid_
 * is -1 and the status is kept, so the process is neither waited for nor signalled again.
 */
#include "ProgramRun.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include "ScratchFolder.h"

namespace {

/// The environment for the program: under LeakSanitizer, the caches that
/// fontconfig keeps to the end of the process are not the program's leak;
/// everything else still counts.
std::vector<std::string> childEnvironment() {
  // Copies the environment without its LSAN_OPTIONS, so that the entry added at the end is the
  // only one of that name.
  std::vector<std::string> environment;
  for (char **entry = environ; *entry != nullptr; ++entry)
    if (std::string_view(*entry).rfind("LSAN_OPTIONS=", 0) != 0) environment.emplace_back(*entry);
  const char *lsan = std::getenv("LSAN_OPTIONS");
  // Options are joined with colons: an inherited verbosity=1 becomes
  // verbosity=1:print_suppressions=0:suppressions= and the path.
  environment.push_back(std::string("LSAN_OPTIONS=") +
                        (lsan != nullptr ? std::string(lsan) + ":" : "") +
                        "print_suppressions=0:suppressions=" VELTO_LSAN_SUPPRESSIONS);
  return environment;
}

/// Forks and execs `command`; the child's stdin, stdout and stderr become
/// the given descriptors, which the parent closes.
pid_t spawn(const std::vector<std::string> &command, int in, int out, int err) {
  // These copies own the characters that argv and envp point into, so they must stay unchanged
  // until the fork. Both arrays end in a null pointer, as exec requires, and are built beforehand
  // so that the child allocates nothing for them.
  std::vector<std::string> words(command);
  std::vector<std::string> environment = childEnvironment();
  std::vector<char *> argv;
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char *> envp;
  for (std::string &entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // A test runner that ignores SIGINT must not hand that on to the program.
    std::signal(SIGINT, SIG_DFL);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in);
  ::close(out);
  // With a log file, out and err are the same descriptor, which must be closed just once.
  if (err != out) ::close(err);
  if (pid < 0) throw std::runtime_error("fork failed");
  return pid;
}

// An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

int waitStatus(pid_t pid) {
  int raw = 0;
  // A signal that arrives in the parent interrupts the wait, which is then taken up again; other
  // errors give -1.
  while (::waitpid(pid, &raw, 0) < 0)
    if (errno != EINTR) return -1;
  return statusOf(raw);
}

int openOrThrow(const std::string &path, int flags) {
  // Close-on-exec keeps this descriptor itself out of the started program; the copies that dup2
  // makes lack the flag and stay open. The mode counts only when O_CREAT is among the flags.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

} // namespace

ProgramResult runProgram(const std::vector<std::string> &command, const std::string &input) {
  const ScratchFolder streams;
  // The temporary stream is closed at the end of this statement, so the input is in the file
  // before it is opened for reading.
  std::ofstream(streams.path("in"), std::ios::binary) << input;
  const int in = openOrThrow(streams.file("in"), O_RDONLY);
  const int out = openOrThrow(streams.file("out"), O_WRONLY | O_CREAT | O_TRUNC);
  const int err = openOrThrow(streams.file("err"), O_WRONLY | O_CREAT | O_TRUNC);
  const pid_t pid = spawn(command, in, out, err);
  ProgramResult result;
  // The files are read only after the program has ended, when its output is complete.
  result.status = waitStatus(pid);
  result.out = fileText(streams.path("out"));
  result.err = fileText(streams.path("err"));
  return result;
}

RunningProgram::RunningProgram(const std::vector<std::string> &command) {
  int pipeFds[2];
  // spawn closes the write end in the parent. Otherwise the parent itself would keep the pipe
  // open, and reading would never meet its end.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  errFd_ = pipeFds[0];
  const int in = openOrThrow("/dev/null", O_RDONLY);
  const int out = openOrThrow("/dev/null", O_WRONLY);
  pid_ = spawn(command, in, out, pipeFds[1]);
}

RunningProgram::RunningProgram(const std::vector<std::string> &command,
                               const std::string &logFile) {
  const int in = openOrThrow("/dev/null", O_RDONLY);
  const int log = openOrThrow(logFile, O_WRONLY | O_CREAT | O_TRUNC);
  // Sharing one descriptor means sharing one file offset, so the two streams follow each other in
  // the log instead of overwriting each other. errFd_ stays -1, which makes readErrorLine return
  // false and wait skip its reading.
  pid_ = spawn(command, in, log, log);
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // Reaps the killed child so that no zombie is left.
    waitStatus(pid_);
  }
  if (errFd_ >= 0) ::close(errFd_);
}

bool RunningProgram::readErrorLine(std::string &line) {
  // Serves a complete line from buffer_ first and blocks in read only when there is none. Text
  // after the last newline is not returned as a line; it stays in buffer_, where wait() finds it.
  for (;;) {
    const std::size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      errSoFar_ += line + '\n';
      return true;
    }
    char chunk[4096];
    const ssize_t got = errFd_ >= 0 ? ::read(errFd_, chunk, sizeof chunk) : 0;
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

bool RunningProgram::finished() {
  if (pid_ <= 0) return true;
  int raw = 0;
  // With WNOHANG the call returns 0 while the program still runs.
  if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
  status_ = statusOf(raw);
  pid_ = -1;
  return true;
}

void RunningProgram::sendSignal(int signal) const {
  if (pid_ > 0) ::kill(pid_, signal);
}

ProgramResult RunningProgram::wait() {
  char chunk[4096];
  ssize_t got = 0;
  // Drains the pipe before waiting: a program blocked on a full pipe would never end.
  while (errFd_ >= 0 && (got = ::read(errFd_, chunk, sizeof chunk)) != 0) {
    if (got < 0 && errno != EINTR) break;
    if (got > 0) buffer_.append(chunk, static_cast<std::size_t>(got));
  }
  if (pid_ > 0) {
    status_ = waitStatus(pid_);
    pid_ = -1;
  }
  ProgramResult result;
  result.status = status_;
  // Lines already handed out come first, then the unread rest, so err is the whole of standard
  // error.
  result.err = errSoFar_ + buffer_;
  return result;
}
