#pragma once
// Where an algorithm's run spent its time, for the host to show.
#include <cstdint>
#include <string>
#include <vector>

namespace vlt {

/// One phase of a run as the algorithm timed it: what it was, how many
/// nodes and edges it worked on, how many iterations it made (0 when it
/// does not iterate) and its wall time.
struct RunPhase {
  std::string name;
  std::uint64_t nodes = 0;
  std::uint64_t edges = 0;
  unsigned iterations = 0;
  double seconds = 0;
};

/// The phases of a run, in the order they ran, covering the whole run.
using RunPhases = std::vector<RunPhase>;

/// An algorithm that times its phases stores them in its data set under
/// this name when its run ends (a stopped run too); hosts read them from
/// there after the run. The entry is an output: it is never read as a parameter.
inline constexpr const char *runPhasesEntry = "run phases";

} // namespace vlt
