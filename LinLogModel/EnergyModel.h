#pragma once
// What the LinLog energy needs besides a graph, its weights and a layout.
#include "EnergyFactors.h"

namespace linlog {

/// The exponents, the scaled factors and the dimension (2 or 3) of one
/// LinLog energy.
struct EnergyModel {
  double attrExponent = 1.0;
  double repuExponent = 0.0;
  EnergyFactors factors;
  unsigned dim = 2;
};

} // namespace linlog
