#pragma once
// The LinLog energy as a layout algorithm declares it to its host.

namespace linlog {

/// The model name and the input names of the LinLog energy in a
/// vlt::MinimisedEnergy: an algorithm maps each input to the parameter that
/// sets it, and a host that scores layouts reads the inputs back by these
/// names.
struct EnergyInputs {
  static constexpr char model[] = "LinLog";
  static constexpr char attractionExponent[] = "attraction exponent";
  static constexpr char repulsionExponent[] = "repulsion exponent";
  static constexpr char gravitationFactor[] = "gravitation factor";
  static constexpr char edgeWeight[] = "edge weight";
};

} // namespace linlog
