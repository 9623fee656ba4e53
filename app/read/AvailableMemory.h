#pragma once
// How much more memory this process can take before the machine, or a limit
// set on the process, refuses it.
#include <cstdint>

/// The smallest of the memory the system can still give (MemAvailable, which
/// counts caches it can drop), of a limit on the address space less what the
/// process has mapped already, and of a limit on its data. Linux grants
/// allocations it cannot back, so a reader that would fill this much must
/// refuse before allocating: the kernel ends a process that takes more.
std::uint64_t availableMemoryBytes();

/// Keeps availableMemoryBytes() at most `bytes` from now on, for a process
/// that allows itself far less than the machine has: the fuzz targets,
/// whose limit per input would otherwise count a valid file that names a
/// million nodes as a fault.
void capAvailableMemory(std::uint64_t bytes);
