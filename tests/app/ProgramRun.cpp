/*
 * Starts velto-layout as a child process and collects its exit status and streams. A run to
 * completion goes through files in a scratch folder, while a run in progress sends standard error
 * through a pipe that is read line by line. Both share one fork-and-exec helper and one way of
 * turning a wait status into a number.
 */
#include "ProgramRun.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string fileText(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

/// Forks and execs the program; the child's stdin, stdout and stderr become
/// the given descriptors (closed in the parent by the caller).
pid_t spawn(const std::vector<std::string> &args, int in, int out, int err) {
  std::vector<char *> argv;
  std::string program = VELTO_LAYOUT_EXE;
  argv.push_back(program.data());
  // execve wants mutable char pointers, so argv points into these copies, which must stay alive
  // and unmoved until the call.
  std::vector<std::string> copies(args);
  for (std::string &arg : copies)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Under LeakSanitizer the program must not fail for the caches that
  // fontconfig keeps to the end; everything else still counts.
  std::vector<std::string> environment;
  for (char **entry = environ; *entry; ++entry)
    if (std::string_view(*entry).rfind("LSAN_OPTIONS=", 0) != 0) environment.emplace_back(*entry);
  const char *lsan = std::getenv("LSAN_OPTIONS");
  // The caller's own options are kept in front: "a=1" becomes
  // "a=1:print_suppressions=0:suppressions=...". The old entry was skipped above so that the
  // variable occurs once.
  environment.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                        "print_suppressions=0:suppressions=" VELTO_TEST_DATA_DIR "/lsan.supp");
  std::vector<char *> envp;
  for (std::string &entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  // Everything that allocates is done before this point, because the child of a threaded process
  // may only make async-signal-safe calls until it execs.
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // A test runner that ignores SIGINT must not hand that on to the program.
    signal(SIGINT, SIG_DFL);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stream buffers inherited
    // from the test process; 127 is the shell's status for a command that cannot be run.
    _exit(127);
  }
  return pid;
}

int waitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A run ended by SIGKILL (9) gives 137.
  return 128 + WTERMSIG(status);
}

int openOrThrow(const fs::path &path, int flags) {
  // Close-on-exec keeps the original descriptor out of the program; the copies that dup2 makes do
  // not inherit the flag, so the standard streams stay open.
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + path.string());
  return fd;
}

} // namespace

ScratchFolder::ScratchFolder() {
  static std::atomic<unsigned> counter{0};
  // The process id separates test processes running side by side, the counter the folders within
  // one process.
  path_ = fs::temp_directory_path() /
          ("velto-app-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchFolder::fileNames() const {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(path_))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

ProgramResult runLayoutProgram(const std::vector<std::string> &args, const std::string &input) {
  // Files instead of pipes let the program write any amount without blocking while the parent only
  // waits.
  const ScratchFolder streams;
  std::ofstream(streams.path() / "in", std::ios::binary) << input;
  const int in = openOrThrow(streams.path() / "in", O_RDONLY);
  const int out = openOrThrow(streams.path() / "out", O_WRONLY | O_CREAT | O_TRUNC);
  const int err = openOrThrow(streams.path() / "err", O_WRONLY | O_CREAT | O_TRUNC);
  const pid_t pid = spawn(args, in, out, err);
  close(in);
  close(out);
  close(err);
  ProgramResult result;
  result.status = waitStatus(pid);
  result.out = fileText(streams.path() / "out");
  result.err = fileText(streams.path() / "err");
  return result;
}

RunningProgram::RunningProgram(const std::vector<std::string> &args) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int nothing = openOrThrow("/dev/null", O_RDWR);
  pid_ = spawn(args, nothing, nothing, pipeFds[1]);
  close(nothing);
  // The parent must give up its write end, or reading would never reach the end of the stream
  // after the program exits.
  close(pipeFds[1]);
  errFd_ = pipeFds[0];
}

RunningProgram::~RunningProgram() {
  // wait() sets pid_ to -1, so a child already reaped is not killed again under an id that may
  // have been reused.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitStatus(pid_);
  }
  if (errFd_ >= 0) close(errFd_);
}

bool RunningProgram::readErrorLine(std::string &line) {
  for (;;) {
    // One read may bring several lines or part of one: from "a\nb" the call returns "a" and leaves
    // "b" for the next. At the end of the stream an unterminated rest stays in buffer_, where
    // wait() picks it up.
    const std::size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      errSoFar_ += line + '\n';
      return true;
    }
    char chunk[4096];
    const ssize_t got = read(errFd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

// Call it before wait(), which sets pid_ to -1, a value that kill takes as every process it may
// signal.
void RunningProgram::interrupt() const { kill(pid_, SIGINT); }

ProgramResult RunningProgram::wait() {
  ProgramResult result;
  char chunk[4096];
  ssize_t got;
  // The pipe is drained before waiting for the exit, since a program blocked on a full pipe would
  // never end.
  while ((got = read(errFd_, chunk, sizeof chunk)) != 0) {
    if (got < 0 && errno != EINTR) break;
    if (got > 0) buffer_.append(chunk, static_cast<std::size_t>(got));
  }
  result.status = waitStatus(pid_);
  pid_ = -1;
  // Lines already handed out come first, so err holds the whole of standard error; out stays empty
  // because standard output went to /dev/null.
  result.err = errSoFar_ + buffer_;
  return result;
}
