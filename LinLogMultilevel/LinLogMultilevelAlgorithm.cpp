#include "LinLogMultilevelAlgorithm.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginLister.h>
#include <velto/PluginProgress.h>
#include <velto/RandomSequence.h>
#include <velto/RunPhases.h>

#include "MultilevelLayout.h"

namespace {

// The largest opening angle accepted: wider, far cells would stand for
// near ones and the forces would lose their meaning.
constexpr float widestAngle = 2.0f;

// One entry per parameter, in declaration order. Defined before the factory
// (the last object of this file), because registration already constructs
// an algorithm, which reads this table.
const char *const paramHelp[] = {
    "If true the layout is in 3D else it is computed in 2D.",
    "Numeric edge weights: an edge of weight w pulls as 100 x w + 1 edges of weight one, and a "
    "node weighs the sum of its edges. Without it an edge weighs 1 and a node its degree.",
    "The exponent of attraction: an edge of length d adds d^a / a to the energy (ln d for 0).",
    "The exponent of repulsion: two nodes at distance d take d^r / r from the energy (ln d for "
    "0).",
    "The factor of gravitation, which pulls every node towards the weighted barycentre so that "
    "disconnected parts stay near one another.",
    "Nodes set to true keep their positions; they still act on the others and are never "
    "merged with other nodes.",
    "The layout to start from, refined where it stands (without coarse levels). If none is "
    "given the algorithm lays the graph out afresh.",
    "The number of threads; 0 uses every hardware thread. The layout is the same for any number.",
    "Barnes-Hut opening angle: a group of nodes narrower than this share of its distance acts "
    "as one body. Smaller is more accurate and slower; between 0 and 2. Levels of up to "
    "20,000 nodes use at most 0.5.",
    "How hard every level works: the iterations of each level grow with it (1 is fastest; "
    "values above 1000 count as 1000).",
};

} // namespace

LinLogMultilevelAlgorithm::LinLogMultilevelAlgorithm(const vlt::PluginContext *context)
    : vlt::LayoutAlgorithm(context) {
  addInParameter<bool>("3D layout", paramHelp[0], "false", true);
  addInParameter<vlt::DoubleProperty *>("edge weight", paramHelp[1], "", false);
  addInParameter<float>("attraction exponent", paramHelp[2], "1.0", true);
  addInParameter<float>("repulsion exponent", paramHelp[3], "0.0", true);
  addInParameter<float>("gravitation factor", paramHelp[4], "0.05", true);
  addInParameter<vlt::BooleanProperty *>("skip nodes", paramHelp[5], "", false);
  addInParameter<vlt::LayoutProperty *>("initial layout", paramHelp[6], "", false);
  addInParameter<unsigned int>("threads", paramHelp[7], "0", true);
  addInParameter<float>("opening angle", paramHelp[8], "1.0", true);
  addInParameter<unsigned int>("quality", paramHelp[9], "2", true);
}

std::string LinLogMultilevelAlgorithm::name() const { return "LinLog Multilevel"; }
std::string LinLogMultilevelAlgorithm::group() const { return "Force Directed"; }
std::string LinLogMultilevelAlgorithm::author() const { return "Velto LinLog team"; }
std::string LinLogMultilevelAlgorithm::date() const { return "24/12/26"; }
std::string LinLogMultilevelAlgorithm::info() const {
  return "The LinLog energy minimised by a multilevel, multithreaded algorithm.";
}
std::string LinLogMultilevelAlgorithm::release() const { return "1.0"; }
std::string LinLogMultilevelAlgorithm::veltoRelease() const { return "4.3"; }

bool LinLogMultilevelAlgorithm::fail(const std::string &message) const {
  if (pluginProgress)
    pluginProgress->setErrorMessage(message);
  else
    std::cerr << message << "\n";
  return false;
}

bool LinLogMultilevelAlgorithm::run() {
  if (!graph) return fail("graph is Null");
  if (!result) return fail("layout result is null");

  bool is3D = false;
  vlt::DoubleProperty *edgeWeight = nullptr;
  float aExp = 1.0f;
  float rExp = 0.0f;
  float gFac = 0.05f;
  vlt::BooleanProperty *skipNodes = nullptr;
  vlt::LayoutProperty *initial = nullptr;
  unsigned int threads = 0;
  float angle = 1.0f;
  unsigned int quality = 2;
  if (dataSet) {
    dataSet->get("3D layout", is3D);
    dataSet->get("edge weight", edgeWeight);
    dataSet->get("attraction exponent", aExp);
    dataSet->get("repulsion exponent", rExp);
    dataSet->get("gravitation factor", gFac);
    dataSet->get("skip nodes", skipNodes);
    dataSet->get("initial layout", initial);
    dataSet->get("threads", threads);
    dataSet->get("opening angle", angle);
    dataSet->get("quality", quality);
  }
  // Every property is indexed by the ids of `graph`: one of another graph
  // would be read out of its bounds.
  if (edgeWeight && edgeWeight->getGraph() != graph)
    return fail("\"edge weight\" does not belong to the graph being laid out");
  if (skipNodes && skipNodes->getGraph() != graph)
    return fail("\"skip nodes\" does not belong to the graph being laid out");
  if (result->getGraph() != graph)
    return fail("the result layout does not belong to the graph being laid out");
  if (!std::isfinite(aExp) || !std::isfinite(rExp) || !std::isfinite(gFac))
    return fail("the exponents and the gravitation factor must be finite numbers");
  if (!(angle > 0 && angle <= widestAngle))
    return fail("\"opening angle\" must be greater than 0 and at most 2, not " +
                std::to_string(angle));
  if (quality == 0) return fail("\"quality\" must be 1 or more");

  const auto started = std::chrono::steady_clock::now();
  if (initial)
    *result = *initial;
  else if (!placeAtRandom(is3D))
    return false;
  const vlt::RunPhase startPhase{initial ? "initial layout" : "random start", graph->nodeCount(),
                                 graph->edgeCount(), 0,
                                 std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                               started)
                                     .count()};

  linlog::MultilevelSettings settings;
  settings.is3D = is3D;
  settings.attrExponent = aExp;
  settings.repuExponent = rExp;
  settings.gravitationFactor = gFac;
  settings.theta = angle;
  settings.quality = quality;
  settings.fromStartPositions = initial != nullptr;
  settings.seed = vlt::randomSequence()();
  settings.threads = threads;
  linlog::MultilevelLayout layout(*graph, pluginProgress);
  const bool done = layout.run(*result, edgeWeight, skipNodes, settings);
  if (dataSet) {
    vlt::RunPhases phases{startPhase};
    phases.insert(phases.end(), layout.phases().begin(), layout.phases().end());
    dataSet->set(vlt::runPhasesEntry, phases);
  }
  return done;
}

bool LinLogMultilevelAlgorithm::placeAtRandom(bool is3D) {
  // Skipped nodes keep these places; a 3D run needs a 3D start, or no node
  // would ever leave the plane z = 0.
  std::string err;
  vlt::DataSet randomParameters;
  randomParameters.set("3D layout", is3D);
  if (graph->applyPropertyAlgorithm("Random layout", result, err, nullptr, &randomParameters))
    return true;
  return fail(err);
}

LinLogMultilevelAlgorithmFactory::LinLogMultilevelAlgorithmFactory() {
  vlt::PluginLister::registerPlugin(this);
}

vlt::Plugin *LinLogMultilevelAlgorithmFactory::createPluginObject(vlt::PluginContext *context) {
  return new LinLogMultilevelAlgorithm(context);
}

LinLogMultilevelAlgorithmFactory LinLogMultilevelAlgorithmFactoryInitializer;
