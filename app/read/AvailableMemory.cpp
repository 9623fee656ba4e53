/*
 * Takes the smallest of several bounds on further memory: the system's own figure, a process-wide
 * cap and the soft limits set on the process. A limit that is infinite or cannot be queried is
 * left out. Nothing is reserved, so the answer may be outdated by the time the caller allocates.
 */
#include "AvailableMemory.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

/// MemAvailable of /proc/meminfo, or the machine's memory where there is none.
std::uint64_t systemAvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0;
  std::string unit;
  // The first read that fails ends the loop, so a missing file leads straight to the physical
  // memory below.
  while (meminfo >> key >> kilobytes >> unit)
    if (key == "MemAvailable:") return kilobytes * 1024;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : UINT64_MAX;
}

/// Bytes of address space the process has mapped (the first field of statm, in pages).
std::uint64_t mappedBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * std::uint64_t(sysconf(_SC_PAGE_SIZE));
}

std::atomic<std::uint64_t> cap{UINT64_MAX};

} // namespace

void capAvailableMemory(std::uint64_t bytes) { cap = bytes; }

std::uint64_t availableMemoryBytes() {
  std::uint64_t bytes = std::min(systemAvailableBytes(), cap.load());
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::uint64_t mapped = mappedBytes();
    // Comparing first keeps the unsigned subtraction from wrapping: a limit of 100 MB with 120 MB
    // mapped gives 0.
    bytes = std::min<std::uint64_t>(bytes, limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0);
  }
  if (getrlimit(RLIMIT_DATA, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    bytes = std::min<std::uint64_t>(bytes, limit.rlim_cur);
  return bytes;
}
