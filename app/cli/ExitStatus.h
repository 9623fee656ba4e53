#pragma once
// The exit statuses of velto-layout, as its help documents them.

/// What the process returns to its caller.
enum class ExitStatus : int {
  Done = 0,         ///< the layout ran (or was stopped) and every output was written
  Failed = 1,       ///< the algorithm failed, or an output could not be written
  Usage = 2,        ///< bad command line or bad input: nothing was run or written
  Interrupted = 130 ///< Ctrl-C twice: the run was cancelled and nothing written
};

/// The status as the process returns it.
constexpr int exitCode(ExitStatus status) { return static_cast<int>(status); }
