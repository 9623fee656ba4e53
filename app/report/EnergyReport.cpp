#include "EnergyReport.h"

#include <velto/DoubleProperty.h>

EnergyReport EnergyReport::measure(const LaidOutGraph &graph, const RunParameters &run,
                                   const vlt::DataSet &parameters) {
  EnergyReport report;
  const std::optional<double> attraction = run.declaredFloat("attraction exponent");
  const std::optional<double> repulsion = run.declaredFloat("repulsion exponent");
  const std::optional<double> gravitation = run.declaredFloat("gravitation factor");
  report.attractionExponent = attraction.value_or(report.attractionExponent);
  report.repulsionExponent = repulsion.value_or(report.repulsionExponent);
  report.gravitationFactor = gravitation.value_or(report.gravitationFactor);
  const int fromRun = attraction.has_value() + repulsion.has_value() + gravitation.has_value();
  report.modelSource = fromRun == 3   ? "run"
                       : fromRun == 0 ? "LinLog defaults"
                                      : "run and LinLog defaults";
  vlt::DoubleProperty *weight = nullptr;
  parameters.get("edge weight", weight);
  report.terms = linlog::LinLogEnergy::evaluate(graph.document.graph, graph.layout, weight,
                                                report.attractionExponent, report.repulsionExponent,
                                                report.gravitationFactor, graph.is3D);
  return report;
}
