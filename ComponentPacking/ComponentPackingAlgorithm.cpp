#include "ComponentPackingAlgorithm.h"

#include <cmath>
#include <string>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginProgress.h>
#include <velto/Release.h>

#include <OverlapRemoval/DiscLayout.h>
#include <OverlapRemoval/NodeShapeParameters.h>

#include "ComponentPacker.h"

namespace {

// One entry per parameter, in declaration order. Defined before the factory
// (the last object of this file), because registration already constructs
// an algorithm, which reads this table.
const char *const paramHelp[] = {
    "The layout to pack; each component keeps its inner layout and only moves as a whole.",
    ("The gap left between components (and between single nodes when there is nothing else), in "
     "median edge lengths (in node diameters for a graph without edges); 0 or more."),
    "The width of the packed drawing divided by its height; greater than 0.",
};

// The length `spacing` is counted in: the median edge length, else the mean
// node diameter (the side of the square around a box), else 1.
double spacingUnit(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                   const overlap::DiscLayout &discs) {
  const double median = discs.measuredMedian >= 0
                            ? discs.measuredMedian
                            : overlap::DiscLayout::medianEdgeLength(graph, layout);
  if (median > 0) return median;
  double diameters = 0;
  for (unsigned v = 0; v < discs.size(); ++v) diameters += 2 * discs.reach(v);
  return diameters > 0 ? diameters / discs.size() : 1;
}

} // namespace

ComponentPackingAlgorithm::ComponentPackingAlgorithm(const vlt::PluginContext *context)
    : vlt::LayoutAlgorithm(context) {
  addInParameter<vlt::LayoutProperty *>("initial layout", paramHelp[0], "", true);
  overlap::NodeShapeParameters::declare(*this);
  addInParameter<float>("spacing", paramHelp[1], "1.0", true);
  addInParameter<float>("aspect ratio", paramHelp[2], "1.0", true);
}

std::string ComponentPackingAlgorithm::name() const { return "Component Packing"; }
std::string ComponentPackingAlgorithm::group() const { return "Adjustment"; }
std::string ComponentPackingAlgorithm::author() const { return "Velto LinLog team"; }
std::string ComponentPackingAlgorithm::date() const { return "25/12/26"; }
std::string ComponentPackingAlgorithm::info() const {
  return "Packs the connected components of a layout side by side without changing their inner "
         "layouts (polyomino packing), single nodes on a grid beside them.";
}
std::string ComponentPackingAlgorithm::release() const { return "1.0"; }
std::string ComponentPackingAlgorithm::veltoRelease() const { return vlt::VELTO_MAJOR_MINOR; }

bool ComponentPackingAlgorithm::run() {
  if (!graph) return fail("graph is Null");
  if (!result) return fail("layout result is null");
  vlt::LayoutProperty *initial = nullptr;
  float spacing = 1.0f;
  float aspect = 1.0f;
  if (dataSet) {
    dataSet->get("initial layout", initial);
    dataSet->get("spacing", spacing);
    dataSet->get("aspect ratio", aspect);
  }
  if (!initial) return fail("\"initial layout\" must be set: Component Packing packs a layout");
  // Every property is indexed by the ids of `graph`: one of another graph
  // would be read out of its bounds.
  if (initial->getGraph() != graph)
    return fail("\"initial layout\" does not belong to the graph being laid out");
  const overlap::NodeShapeParameters shapes(dataSet);
  if (const std::string problem = shapes.problem(*graph); !problem.empty()) return fail(problem);
  if (result->getGraph() != graph)
    return fail("the result layout does not belong to the graph being laid out");
  if (!(spacing >= 0) || !std::isfinite(spacing))
    return fail("\"spacing\" must be a finite number, 0 or more, not " + std::to_string(spacing));
  if (!(aspect > 0) || !std::isfinite(aspect))
    return fail("\"aspect ratio\" must be a finite number greater than 0, not " +
                std::to_string(aspect));

  overlap::DiscLayout discs;
  std::string error;
  if (!shapes.read(*graph, *initial, nullptr, discs, error)) return fail(error);
  *result = *initial;
  // The packing is one step: a stop before it keeps the layout as it came.
  const vlt::ProgressState state =
      pluginProgress ? pluginProgress->reportProgress(0, 1) : vlt::VLT_CONTINUE;
  if (state == vlt::VLT_CANCEL) return fail("cancelled");
  if (state == vlt::VLT_STOP) return true;
  packing::ComponentPacker packer(*graph, discs);
  packer.pack(spacing * spacingUnit(*graph, *initial, discs), aspect);
  discs.write(*graph, *result);
  if (pluginProgress) pluginProgress->reportProgress(1, 1);
  return true;
}

ComponentPackingAlgorithmFactory ComponentPackingAlgorithmFactoryInitializer;
