#pragma once
// The temporary files of outputs being written, known to signal handlers.
#include <cstddef>

/// A fixed table of the paths of the temporary files that exist now, so that
/// a handler for a fatal signal can remove them: it may not allocate, lock or
/// walk a container that the interrupted thread is changing, only read
/// lock-free atomics and call unlink. A path is listed before the file is
/// made and until it is renamed or removed.
class TemporaryFiles {
public:
  /// Paths and outputs written at once; a file beyond them is not listed.
  static constexpr std::size_t SLOTS = 64;
  static constexpr std::size_t PATH_BYTES = 4096;

  /// A slot for a path of at most PATH_BYTES - 1 bytes, whose buffer the
  /// caller fills (mkstemp writes the name into it in place), or null if
  /// every slot is taken.
  static char *claim();
  /// Marks the buffer from claim() as naming a file that may exist.
  static void list(char *path);
  /// Frees the buffer from claim() once its file is renamed or removed.
  static void release(char *path);
  /// Removes every listed file; async-signal-safe.
  static void removeAll();

  /// While outputs are put in place one rename after the other, a handler
  /// should let the renames end rather than leave some outputs replaced and
  /// others not; the renames take microseconds.
  static void setCommitting(bool committing);
  static bool committing();
};
