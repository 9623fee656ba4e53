#pragma once
// The LinLog energy of a finished layout, so that two runs can be compared.
#include <LinLogEnergy/LinLogEnergy.h>
#include <string>

#include "LaidOutGraph.h"
#include "RunParameters.h"

/// The energy with the run's exponents and gravitation factor where the
/// algorithm declares that it minimises the LinLog energy and which of its
/// parameters set them (vlt::MinimisedEnergy), LinLog's defaults (1, 0,
/// 0.05) for the rest, and the run's edge weights if it declares them. Exact up to
/// linlog::LinLogEnergy::exactNodeLimit nodes, Barnes-Hut above.
struct EnergyReport {
  double attractionExponent = 1.0;
  double repulsionExponent = 0.0;
  double gravitationFactor = 0.05;
  /// "run" (all three from the run), "LinLog defaults" (none), or "run and LinLog defaults".
  std::string modelSource;
  linlog::EnergyTerms terms;

  static EnergyReport measure(const LaidOutGraph &graph, const RunParameters &run,
                              const vlt::DataSet &parameters);
};
