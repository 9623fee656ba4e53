/*
 * Collects the exponents and the gravitation factor for the LinLog energy, from the run where it
 * supplies them and from the report's defaults elsewhere, then evaluates the energy with them. An
 * algorithm that is no layout algorithm, or that declares another energy, is treated as one that
 * declares nothing. The text stored beside the terms tells which of the two sources was used.
 */
#include "EnergyReport.h"

#include <LinLogModel/EnergyInputs.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutAlgorithm.h>

namespace {

/// The algorithm's parameter for each input of the LinLog energy, if it
/// declares that it minimises that energy; none otherwise.
vlt::MinimisedEnergy linLogInputs(const vlt::Plugin &algorithm) {
  const auto *layout = dynamic_cast<const vlt::LayoutAlgorithm *>(&algorithm);
  if (layout && layout->minimisedEnergy().model == linlog::EnergyInputs::model)
    return layout->minimisedEnergy();
  return {};
}

} // namespace

EnergyReport EnergyReport::measure(const LaidOutGraph &graph, const RunParameters &run,
                                   const vlt::DataSet &parameters) {
  using Inputs = linlog::EnergyInputs;
  const vlt::MinimisedEnergy declared = linLogInputs(run.algorithm());
  // None when no parameter is declared for the input, and also when declaredFloat finds no stored
  // float under that name; both cases fall back to the default.
  auto fromRun = [&](const char *input) {
    const std::string parameter = declared.parameterFor(input);
    return parameter.empty() ? std::nullopt : run.declaredFloat(parameter);
  };
  EnergyReport report;
  const std::optional<double> attraction = fromRun(Inputs::attractionExponent);
  const std::optional<double> repulsion = fromRun(Inputs::repulsionExponent);
  const std::optional<double> gravitation = fromRun(Inputs::gravitationFactor);
  report.attractionExponent = attraction.value_or(report.attractionExponent);
  report.repulsionExponent = repulsion.value_or(report.repulsionExponent);
  report.gravitationFactor = gravitation.value_or(report.gravitationFactor);
  // Each bool adds 0 or 1: attraction and repulsion without gravitation give 2, hence "run and
  // LinLog defaults".
  const int fromRunCount = attraction.has_value() + repulsion.has_value() + gravitation.has_value();
  report.modelSource = fromRunCount == 3   ? "run"
                       : fromRunCount == 0 ? "LinLog defaults"
                                           : "run and LinLog defaults";
  // Stays null when no weight parameter is declared, and is passed on to the evaluation that way.
  vlt::DoubleProperty *weight = nullptr;
  const std::string weightParameter = declared.parameterFor(Inputs::edgeWeight);
  if (!weightParameter.empty()) parameters.get(weightParameter, weight);
  report.terms = linlog::LinLogEnergy::evaluate(graph.document.graph, graph.layout, weight,
                                                report.attractionExponent, report.repulsionExponent,
                                                report.gravitationFactor, graph.is3D);
  return report;
}
