/*
 * Checks the host's input, turns it into a DiscLayout, has OverlapRemover part the shapes and
 * writes the centres to `result`. The constructor declares the parameters that run() later fetches
 * by the same names. In run() the order matters: null pointers and properties of another graph are
 * refused before node values are read through them, and `result` is assigned after the last check.
 * A cancel returns before the moved centres are written, while a stop goes on to write them.
 */
#include "OverlapRemovalAlgorithm.h"

#include <cmath>
#include <string>
#include <tbb/task_arena.h>
#include <velto/ArenaConcurrency.h>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginProgress.h>
#include <velto/Release.h>

#include "DiscLayout.h"
#include "NodeShapeParameters.h"
#include "OverlapRemover.h"

namespace {

// One entry per parameter, in declaration order. Defined before the factory
// (the last object of this file), because registration already constructs
// an algorithm, which reads this table.
const char *const paramHelp[] = {
    "The layout to adjust; its nodes move as little as the discs need.",
    "The gap kept between any two discs or boxes, in layout units.",
    "Nodes set to true keep their positions; the others move around them.",
    "The number of threads; 0 uses every hardware thread. The result is the same for any number.",
};

// The first node off the plane z = 0, or the node count when there is none.
unsigned firstNodeOffPlane(const vlt::Graph &graph, const vlt::LayoutProperty &layout) {
  // A z that is not a number also compares unequal to 0 and is reported. An empty graph returns 0,
  // which equals its node count and so means none.
  for (unsigned i = 0; i < graph.nodeCount(); ++i)
    if (layout.getNodeValue(vlt::node(i)).z() != 0) return i;
  return graph.nodeCount();
}

} // namespace

OverlapRemovalAlgorithm::OverlapRemovalAlgorithm(const vlt::PluginContext *context)
    : vlt::LayoutAlgorithm(context) {
  addInParameter<vlt::LayoutProperty *>("initial layout", paramHelp[0], "", true);
  // The shape parameters bring their own help texts, so `paramHelp` has no entries for them and
  // its index runs on from 0 to 1 across this call.
  overlap::NodeShapeParameters::declare(*this);
  addInParameter<float>("margin", paramHelp[1], "0", true);
  addInParameter<vlt::BooleanProperty *>("skip nodes", paramHelp[2], "", false);
  addInParameter<unsigned int>("threads", paramHelp[3], "0", true);
}

std::string OverlapRemovalAlgorithm::name() const { return "Overlap Removal"; }
std::string OverlapRemovalAlgorithm::group() const { return "Adjustment"; }
std::string OverlapRemovalAlgorithm::author() const { return "Velto LinLog team"; }
std::string OverlapRemovalAlgorithm::date() const { return "25/12/26"; }
std::string OverlapRemovalAlgorithm::info() const {
  return "Moves the nodes of a 2D layout apart until no two discs (or boxes) overlap, keeping "
         "its shape (proximity stress on the Delaunay triangulation).";
}
std::string OverlapRemovalAlgorithm::release() const { return "1.0"; }
std::string OverlapRemovalAlgorithm::veltoRelease() const { return vlt::VELTO_MAJOR_MINOR; }

bool OverlapRemovalAlgorithm::run() {
  if (!graph) return fail("graph is Null");
  if (!result) return fail("layout result is null");
  vlt::LayoutProperty *initial = nullptr;
  vlt::BooleanProperty *skipNodes = nullptr;
  float margin = 0;
  unsigned int threads = 0;
  // Without a parameter set the defaults above stand, and the run ends at the check for the
  // initial layout.
  if (dataSet) {
    dataSet->get("initial layout", initial);
    dataSet->get("margin", margin);
    dataSet->get("skip nodes", skipNodes);
    dataSet->get("threads", threads);
  }
  if (!initial) return fail("\"initial layout\" must be set: Overlap Removal adjusts a layout");
  // Every property is indexed by the ids of `graph`: one of another graph
  // would be read out of its bounds.
  if (initial->getGraph() != graph)
    return fail("\"initial layout\" does not belong to the graph being laid out");
  const overlap::NodeShapeParameters shapes(dataSet);
  if (const std::string problem = shapes.problem(*graph); !problem.empty()) return fail(problem);
  if (skipNodes && skipNodes->getGraph() != graph)
    return fail("\"skip nodes\" does not belong to the graph being laid out");
  if (result->getGraph() != graph)
    return fail("the result layout does not belong to the graph being laid out");
  // The negated comparison also refuses NaN, for which `margin >= 0` is false; isfinite() is left
  // to catch infinity.
  if (!(margin >= 0) || !std::isfinite(margin))
    return fail("\"margin\" must be a finite number, 0 or more, not " + std::to_string(margin));
  if (const unsigned off = firstNodeOffPlane(*graph, *initial); off < graph->nodeCount())
    return fail("Overlap Removal works on 2D layouts, and node " + std::to_string(off) +
                " has z = " + std::to_string(initial->getNodeValue(vlt::node(off)).z()));

  overlap::DiscLayout discs;
  std::string error;
  // A bad radius, box or position fails here, before run() has changed `result`. The assignment
  // that follows supplies what DiscLayout::write() leaves alone, such as z.
  if (!shapes.read(*graph, *initial, skipNodes, discs, error)) return fail(error);
  *result = *initial;
  overlap::RemovalSummary summary;
  // The remover's parallel loops and sorts run inside this arena, which is how `threads` takes
  // effect on them.
  tbb::task_arena arena(vlt::arenaConcurrency(threads));
  const bool done = arena.execute([&] {
    overlap::OverlapRemover remover(discs, margin, pluginProgress);
    return remover.run(summary);
  });
  // The remover returns false for a cancel alone; `discs` may have moved by then, but `result`
  // does not receive those positions.
  if (!done) return fail("cancelled");
  discs.write(*graph, *result);
  if (dataSet) {
    dataSet->set("overlapping pairs before", static_cast<unsigned>(summary.pairsBefore));
    dataSet->set("overlapping pairs after", static_cast<unsigned>(summary.pairsAfter));
  }
  return true;
}

OverlapRemovalAlgorithmFactory OverlapRemovalAlgorithmFactoryInitializer;
