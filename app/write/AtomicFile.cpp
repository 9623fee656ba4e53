#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string folderOf(const std::string &path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string &path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The mode a plain new file would get, or the existing target's own mode.
mode_t modeFor(const std::string &target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 0777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string systemError(int code) { return std::strerror(code); }
} // namespace

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(const std::string &target, std::string &error) {
  discard();
  target_ = target;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    // Renaming over a device, a pipe or a folder would replace it, not write to it.
    error = "cannot write " + target + ": not a regular file";
    return false;
  }
  const std::string folder = folderOf(target);
  std::string pattern = folder + "/." + baseNameOf(target) + ".velto-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = "cannot write " + target + ": cannot create a file in " + folder + ": " +
            systemError(errno);
    return false;
  }
  temporary_ = name.data();
  const bool modeSet = ::fchmod(fd, modeFor(target)) == 0;
  const int chmodError = errno;
  ::close(fd);
  if (!modeSet) {
    error = "cannot write " + target + ": " + systemError(chmodError);
    discard();
    return false;
  }
  stream_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!stream_) {
    error = "cannot write " + target + ": cannot open " + temporary_;
    discard();
    return false;
  }
  return true;
}

bool AtomicFile::commit(std::string &error) {
  if (temporary_.empty()) {
    error = "cannot write " + target_ + ": no file open";
    return false;
  }
  errno = 0;
  stream_.flush();
  const bool written = static_cast<bool>(stream_);
  stream_.close();
  if (!written || stream_.fail()) {
    const int code = errno;
    error = "cannot write " + target_ + ": " + (code ? systemError(code) : "writing failed");
    discard();
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = "cannot write " + target_ + ": " + systemError(errno);
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void AtomicFile::discard() {
  if (stream_.is_open()) stream_.close();
  if (!temporary_.empty()) std::remove(temporary_.c_str());
  temporary_.clear();
}
