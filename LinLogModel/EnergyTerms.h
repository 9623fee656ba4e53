#pragma once
// The three sums of a LinLog energy.

namespace linlog {

/// The three sums of the energy, already multiplied by their factors.
struct EnergyTerms {
  double attraction = 0;
  double repulsion = 0;
  double gravitation = 0;
  /// True when the repulsion was summed over all pairs, false for Barnes-Hut.
  bool exact = true;
  double total() const { return attraction + repulsion + gravitation; }
};

} // namespace linlog
