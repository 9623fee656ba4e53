/*
 * Turns the host's parameters into settings for the multilevel layout and runs it on the graph.
 * The constructor declares the parameters; run() reads them back by the same names, checks them,
 * puts start positions into `result` and lets linlog::MultilevelLayout refine them there. The
 * checks come before the first write to `result`. The refinement gets a seed of its own, drawn
 * from the run's random sequence past the numbers that a random start uses up.
 */
#include "LinLogMultilevelAlgorithm.h"

#include <chrono>
#include <random>
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/RandomLayout.h>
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
    : linlog::LinLogDriver(context) {
  // Help texts are picked by index, so a parameter inserted here needs its text at the same place
  // in paramHelp, and the indices after it move up. The names must match those run() asks for.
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
  declareLinLogEnergy();
  // Values above the upper bound still run, because MultilevelLayout::run clamps them to
  // greatestQuality.
  declareRange({"quality", 1, linlog::MultilevelSettings::greatestQuality, "",
                "the iterations stop growing there: larger values count as 1000"});
}

std::string LinLogMultilevelAlgorithm::name() const { return "LinLog Multilevel"; }
std::string LinLogMultilevelAlgorithm::date() const { return "24/12/26"; }
std::string LinLogMultilevelAlgorithm::info() const {
  return "The LinLog energy minimised by a multilevel, multithreaded algorithm.";
}

bool LinLogMultilevelAlgorithm::run() {
  if (const char *missing = missingInput()) return refuse(missing);

  const bool is3D = declaredParameter<bool>("3D layout");
  auto *edgeWeight = declaredParameter<vlt::DoubleProperty *>("edge weight");
  const float aExp = declaredParameter<float>("attraction exponent");
  const float rExp = declaredParameter<float>("repulsion exponent");
  const float gFac = declaredParameter<float>("gravitation factor");
  auto *skipNodes = declaredParameter<vlt::BooleanProperty *>("skip nodes");
  auto *initial = declaredParameter<vlt::LayoutProperty *>("initial layout");
  const unsigned int threads = declaredParameter<unsigned int>("threads");
  const float angle = declaredParameter<float>("opening angle");
  const unsigned int quality = declaredParameter<unsigned int>("quality");
  if (!inputsBelongToGraph(edgeWeight, skipNodes, true)) return false;
  if (!energyParametersAreFinite(aExp, rExp, gFac)) return false;
  // Written as a negated test so that NaN is refused too, since both comparisons are false for it.
  // An angle of 2 passes, 0 does not.
  if (!(angle > 0 && angle <= widestAngle))
    return refuse("\"opening angle\" must be greater than 0 and at most 2, not " +
                  std::to_string(angle));
  // The layout would silently raise 0 to 1, so it has to be refused here for the user to hear of
  // it.
  if (quality == 0) return refuse("\"quality\" must be 1 or more");

  const auto started = std::chrono::steady_clock::now();
  // The layout takes its start from `result` and writes back to it, so a given layout is copied in
  // first. Random positions count as well: the coarsest level is scattered over their bounding
  // box.
  if (initial)
    *result = *initial;
  else if (!placeAtRandom(is3D))
    return false;
  // Timed here because the layout starts its own clock only inside its run(). No iterations are
  // spent on the start, hence the 0.
  const vlt::RunPhase startPhase{
      initial ? "initial layout" : "random start", graph->nodeCount(), graph->edgeCount(), 0,
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()};

  linlog::MultilevelSettings settings;
  settings.is3D = is3D;
  settings.attrExponent = aExp;
  settings.repuExponent = rExp;
  settings.gravitationFactor = gFac;
  settings.theta = angle;
  settings.quality = quality;
  // A given start means no coarse levels and a larger base budget for the only level: at quality 2
  // it is 50 x 2 = 100 iterations instead of 40 x 2 = 80, before the allowance for small graphs.
  settings.fromStartPositions = initial != nullptr;
  settings.seed = refinementSeed(is3D, initial == nullptr);
  settings.threads = threads;
  linlog::MultilevelLayout layout(*graph, pluginProgress);
  // A run that the user stops still returns true, with positions written; a cancelled one returns
  // false.
  const bool done = layout.run(*result, edgeWeight, skipNodes, settings);
  // The phases are stored after a cancel too, as far as they got. The start goes first so that the
  // list follows the order of the run.
  if (dataSet) {
    vlt::RunPhases phases{startPhase};
    phases.insert(phases.end(), layout.phases().begin(), layout.phases().end());
    dataSet->set(vlt::runPhasesEntry, phases);
  }
  return done;
}

std::uint64_t LinLogMultilevelAlgorithm::refinementSeed(bool is3D, bool randomStart) const {
  // The run's own sequence, from the seed the host gave this run (or the
  // one it set for the run's random start): the value that follows the
  // draws of the random start. Nothing else that draws from the host-wide
  // sequence moves it, and a seed gives the layouts it always gave.
  std::mt19937_64 sequence(runSeed.value_or(vlt::getSeedOfRandomSequence()));
  // With n nodes and d draws each, the seed is value n x d + 1 of the sequence; with a given
  // layout nothing was drawn and it is the first value. The count is widened before multiplying so
  // that large graphs do not overflow 32 bits.
  if (randomStart)
    sequence.discard(std::uint64_t{graph->nodeCount()} * vlt::RandomLayout::drawsPerNode(is3D));
  return sequence();
}

LinLogMultilevelAlgorithmFactory LinLogMultilevelAlgorithmFactoryInitializer;
