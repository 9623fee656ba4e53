#include "LinLogDriver.h"

#include <LinLogModel/EnergyInputs.h>
#include <cmath>
#include <iostream>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginProgress.h>
#include <velto/Release.h>

namespace linlog {

namespace {

// The LinLog energy is attraction d^a/a minus repulsion d^r/r (ln d for an
// exponent 0) plus gravitation towards the barycentre. Only a > r has a
// minimum at finite distances; a from 0 (logarithmic) to 3
// (Fruchterman-Reingold's model) and r from -1 to 1 span the energy models
// in use. Gravitation only holds components together: at the default 0.05
// it is a small share of the repulsion, beyond 1 it outweighs the repulsion
// and nodes crowd onto the barycentre, below 0 it pushes them away for ever.
constexpr char ATTRACTION[] =
    "only attraction above repulsion has a minimum at finite distances, elsewhere nodes drift "
    "apart without end; 0 is logarithmic attraction, 3 Fruchterman-Reingold's model";
constexpr char REPULSION[] = "the usual energy models lie from -1 to 1";
constexpr char GRAVITATION[] =
    "beyond 1 gravitation outweighs repulsion and nodes crowd onto the barycentre; below 0 it "
    "pushes them apart without end";

} // namespace

std::string LinLogDriver::group() const { return "Force Directed"; }
std::string LinLogDriver::author() const { return "Velto LinLog team"; }
std::string LinLogDriver::release() const { return "1.0"; }
std::string LinLogDriver::veltoRelease() const { return vlt::VELTO_MAJOR_MINOR; }

void LinLogDriver::declareLinLogEnergy() {
  using Inputs = EnergyInputs;
  declareRange({Inputs::attractionExponent, 0, 3, Inputs::repulsionExponent, ATTRACTION});
  declareRange({Inputs::repulsionExponent, -1, 1, "", REPULSION});
  declareRange({Inputs::gravitationFactor, 0, 1, "", GRAVITATION});
  vlt::MinimisedEnergy energy;
  energy.model = Inputs::model;
  for (const char *input : {Inputs::attractionExponent, Inputs::repulsionExponent,
                            Inputs::gravitationFactor, Inputs::edgeWeight})
    energy.inputs.emplace_back(input, input);
  declareMinimisedEnergy(std::move(energy));
}

const char *LinLogDriver::missingInput() const {
  if (!graph) return "graph is Null";
  if (!result) return "layout result is null";
  return nullptr;
}

bool LinLogDriver::inputsBelongToGraph(const vlt::DoubleProperty *edgeWeight,
                                       const vlt::BooleanProperty *skipNodes,
                                       bool resultToo) const {
  const char *stranger = nullptr;
  if (edgeWeight && edgeWeight->getGraph() != graph)
    stranger = "\"edge weight\"";
  else if (skipNodes && skipNodes->getGraph() != graph)
    stranger = "\"skip nodes\"";
  else if (resultToo && result->getGraph() != graph)
    stranger = "the result layout";
  if (!stranger) return true;
  return refuse(std::string(stranger) + " does not belong to the graph being laid out");
}

bool LinLogDriver::energyParametersAreFinite(float attraction, float repulsion,
                                             float gravitation) const {
  if (std::isfinite(attraction) && std::isfinite(repulsion) && std::isfinite(gravitation))
    return true;
  return refuse("the exponents and the gravitation factor must be finite numbers");
}

bool LinLogDriver::placeAtRandom(bool is3D) const {
  std::string err;
  vlt::DataSet randomParameters;
  randomParameters.set("3D layout", is3D);
  if (graph->applyPropertyAlgorithm("Random layout", result, err, nullptr, &randomParameters))
    return true;
  return refuse(err);
}

bool LinLogDriver::refuse(const std::string &reason) const {
  if (pluginProgress)
    pluginProgress->setErrorMessage(reason);
  else
    refuseUnheard(reason);
  return false;
}

void LinLogDriver::refuseUnheard(const std::string &reason) const { std::cerr << reason << "\n"; }

} // namespace linlog
