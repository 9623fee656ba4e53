/*
 * Writes a file under a temporary name in the target's own folder and then renames it into place.
 * open() makes the temporary, the caller fills stream(), and close() followed by replaceTarget(),
 * or commit() for both, finishes it. A failure to create, write or rename goes through discard(),
 * which also runs on destruction and at the start of each open(). A character device takes neither
 * the temporary nor the rename.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TemporaryFiles.h"

namespace {
// "a" gives ".", "/a" gives "/" and "x/a" gives "x"; the root needs its own case because the text
// before its slash is empty.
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
  // The umask can be read only by setting it, so it is put back at once; a mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::size_t nameMaxOf(const std::string &folder) {
  const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  // pathconf returns -1 both for no limit and for an error; NAME_MAX serves for either.
  return max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
}

std::string systemError(int code) { return std::strerror(code); }

constexpr std::string_view SUFFIX = ".velto-XXXXXX";
} // namespace

AtomicFile::~AtomicFile() { discard(); }

std::string AtomicFile::temporaryPattern(const std::string &target, std::size_t nameMax) {
  std::string name = baseNameOf(target);
  // Leaves room for the leading dot and the 13 bytes of SUFFIX: with nameMax 255 the name keeps at
  // most 241 bytes. Under a tiny limit one byte is still kept.
  const std::size_t room = nameMax > SUFFIX.size() + 2 ? nameMax - SUFFIX.size() - 1 : 1;
  if (name.size() > room) name.resize(room);
  const std::string folder = folderOf(target);
  return (folder == "/" ? "" : folder) + "/." + name + std::string(SUFFIX);
}

bool AtomicFile::open(const std::string &target, std::string &error) {
  discard();
  target_ = target;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISCHR(existing.st_mode)) {
      direct_ = true;
      stream_.open(target, std::ios::binary | std::ios::out);
      if (stream_) return true;
      error = "cannot write " + target + ": " + systemError(errno);
      return false;
    }
    // Renaming over a folder or a pipe would replace it, not write to it;
    // a pipe nobody reads would block the run.
    error = "cannot write " + target + ": not a regular file";
    return false;
  }
  return openTemporary(error);
}

bool AtomicFile::openTemporary(std::string &error) {
  const std::string folder = folderOf(target_);
  const std::string pattern = temporaryPattern(target_, nameMaxOf(folder));
  // mkstemp writes the name into a listed slot, so that a signal at any
  // moment from here on finds the file it may have made.
  std::vector<char> local;
  // The comparison is strict because the terminating zero must fit too. Without a slot the name
  // lives in `local`, and the file is still made, only unlisted.
  listed_ = pattern.size() < TemporaryFiles::PATH_BYTES ? TemporaryFiles::claim() : nullptr;
  char *name = listed_;
  if (!name) {
    local.assign(pattern.size() + 1, '\0');
    name = local.data();
  }
  // The pattern is copied before the slot is listed, so that a listed slot holds a whole path.
  std::memcpy(name, pattern.c_str(), pattern.size() + 1);
  if (listed_) TemporaryFiles::list(listed_);
  const int fd = ::mkstemp(name);
  if (fd < 0) {
    error = "cannot write " + target_ + ": cannot create a file in " + folder + ": " +
            systemError(errno);
    // temporary_ is still empty here, so this only gives the slot back.
    discard();
    return false;
  }
  temporary_ = name;
  const bool modeSet = ::fchmod(fd, modeFor(target_)) == 0;
  // Saved at once, since ::close may overwrite errno.
  const int chmodError = errno;
  ::close(fd);
  if (!modeSet) {
    error = "cannot write " + target_ + ": " + systemError(chmodError);
    discard();
    return false;
  }
  // An ofstream cannot adopt a descriptor in standard C++, so the file mkstemp made is opened
  // again by name.
  stream_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!stream_) {
    error = "cannot write " + target_ + ": cannot open " + temporary_;
    discard();
    return false;
  }
  return true;
}

bool AtomicFile::close(std::string &error) {
  if (!stream_.is_open()) {
    error = "cannot write " + target_ + ": no file open";
    return false;
  }
  // Cleared so that an error left by an earlier call is not reported; if it stays 0, the message
  // says "writing failed".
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
  return true;
}

bool AtomicFile::replaceTarget(std::string &error) {
  if (direct_) return true;
  if (temporary_.empty()) {
    error = "cannot write " + target_ + ": no file written";
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = "cannot write " + target_ + ": " + systemError(errno);
    discard();
    return false;
  }
  // After the rename the temporary name is gone; forgetting it keeps a later discard() from
  // removing anything under that name.
  temporary_.clear();
  if (listed_) TemporaryFiles::release(listed_);
  listed_ = nullptr;
  return true;
}

bool AtomicFile::commit(std::string &error) { return close(error) && replaceTarget(error); }

void AtomicFile::discard() {
  if (stream_.is_open()) stream_.close();
  // The file is removed before its slot is released, so a signal in between still finds the name
  // listed.
  if (!temporary_.empty()) std::remove(temporary_.c_str());
  temporary_.clear();
  if (listed_) TemporaryFiles::release(listed_);
  listed_ = nullptr;
  direct_ = false;
}
