/*
 * Turns checked arrays into a host graph and properties, runs the algorithm on them and copies the
 * adjusted positions out. setParameters() comes first, since it fills the parameter set that run()
 * extends with pointers to properties of its own; run() takes those pointers out again before it
 * returns an outcome. While the algorithm works, `running_` gives progress reports a view of the
 * unfinished layout. Packing and overlap removal follow only a run that ended as Done.
 */
#include "ArrayLayoutRun.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

#include "AttributeOptions.h"
#include "BoxProperties.h"
#include "LayoutAdjustment.h"
#include "LayoutDegeneracy.h"
#include "LayoutRun.h"
#include "MeaningfulRanges.h"

namespace {

/// The host graph of `input`: nodes 0..n-1, edges in array order.
void buildGraph(const ArrayGraph &input, vlt::Graph &graph) {
  graph.reserve(input.nodeCount, static_cast<unsigned>(input.edgeCount()));
  if (input.nodeCount > 0) graph.addNodes(input.nodeCount);
  // Takes two ends per step, which needs the even length and the id range that ArrayGraph::check()
  // establishes. Edge e is made from ends 2e and 2e + 1, the numbering by which run() later
  // assigns the weights.
  for (std::size_t i = 0; i < input.edgeEnds.size(); i += 2)
    graph.addEdge(vlt::node(input.edgeEnds[i]), vlt::node(input.edgeEnds[i + 1]));
}

} // namespace

ArrayLayoutRun::ArrayLayoutRun(const vlt::Plugin &algorithm) : algorithm_(algorithm) {}

bool ArrayLayoutRun::setParameters(const std::vector<std::string> &assignments,
                                   std::string &error) {
  if (!buildParameterSet(algorithm_, assignments, parameters_, error)) return false;
  // Replaces the list, whereas run() appends to it: calling this after a run would drop that run's
  // warnings.
  warnings_ = rangeWarnings(algorithm_, parameters_);
  return true;
}

// Radii and boxes are not asked about here, because adjust() can use them even when the algorithm
// declares no parameter for them.
bool ArrayLayoutRun::checkProperties(const ArrayGraph &input, std::string &error) const {
  // The keyword of velto.layout that fills each of ATTRIBUTE_OPTIONS.
  return checkAttributeOptions(
      algorithm_,
      {input.weights.empty() ? "" : "weight=", input.pinned.empty() ? "" : "pinned=",
       input.initial.empty() ? "" : "pos="},
      error);
}

namespace {

// Writes three floats per node without a bound of its own, so `out` must have room for three times
// the number of node values.
void copyPositions(const vlt::LayoutProperty &layout, float *out) {
  for (const vlt::Coord &p : layout.nodeValues()) {
    *out++ = p.x();
    *out++ = p.y();
    *out++ = p.z();
  }
}

} // namespace

void ArrayLayoutRun::setAdjustments(bool pack, bool removeOverlaps) {
  pack_ = pack;
  removeOverlaps_ = removeOverlaps;
}

// As velto-layout adjusts its layouts: packing first, overlap removal, then
// packing again to set apart the components that the removal grew. Not
// stopped by the run's progress, whose stop has kept the positions reached.
bool ArrayLayoutRun::adjust(vlt::Graph &graph, vlt::LayoutProperty &layout,
                            const vlt::DoubleProperty *radii, const NodeBoxes *boxes,
                            const vlt::BooleanProperty *pinned, std::string &problem) const {
  // Stays false for an algorithm that has no such parameter, which is then treated as 2D.
  bool is3D = false;
  parameters_.get("3D layout", is3D);
  const bool anyPinned =
      pinned && std::any_of(graph.nodes().begin(), graph.nodes().end(),
                            [pinned](vlt::node n) { return pinned->getNodeValue(n); });
  // Pinned nodes keep their places, and so their components stay where they are.
  const bool packs = pack_ && !is3D && !anyPinned;
  // Passed to each packing as the wanted proportion, 1 to 1.
  constexpr float SQUARE = 1.0f;
  vlt::SimplePluginProgress progress;
  LayoutAdjustment adjustment(graph, layout, progress);
  // This first packing is given no node extents; the one after the removal gets the boxes or
  // radii.
  if (packs && !adjustment.pack(nullptr, SQUARE, problem)) return false;
  if (!removeOverlaps_) return true;
  OverlapFigures figures;
  // Boxes win over radii when both were given. The && chain packs again only after a successful
  // removal, so `problem` keeps the message of the step that failed.
  if (boxes)
    return adjustment.removeOverlaps(*boxes, pinned, figures, problem) &&
           (!packs || adjustment.pack(*boxes, SQUARE, problem));
  return adjustment.removeOverlaps(radii, pinned, figures, problem) &&
         (!packs || adjustment.pack(radii, SQUARE, problem));
}

// `running_` is null outside the algorithm's part of run(), so a call at another time would
// dereference null.
void ArrayLayoutRun::currentPositions(std::vector<float> &positions) const {
  positions.resize(3 * running_->nodeValues().size());
  copyPositions(*running_, positions.data());
}

LayoutOutcome ArrayLayoutRun::run(const ArrayGraph &input, std::uint64_t seed,
                                  vlt::PluginProgress &progress, std::span<float> positions,
                                  std::string &problem) {
  // Declared before the properties made on it: locals die in reverse order, so the graph outlives
  // them.
  vlt::Graph graph;
  buildGraph(input, graph);
  // Made only when given, as velto-layout makes them only for its options.
  std::unique_ptr<vlt::DoubleProperty> weights;
  std::unique_ptr<vlt::BooleanProperty> pinned;
  std::unique_ptr<vlt::LayoutProperty> initial;
  if (!input.weights.empty()) {
    weights = std::make_unique<vlt::DoubleProperty>(&graph, "edge weight");
    for (std::uint32_t e = 0; e < graph.edgeCount(); ++e)
      weights->setEdgeValue(vlt::edge(e), input.weights[e]);
    parameters_.set("edge weight", weights.get());
    // Has to follow the set() above, since the weights are examined through the parameter set.
    for (std::string &warning : weightWarnings(algorithm_, parameters_))
      warnings_.push_back(std::move(warning));
  }
  if (!input.pinned.empty()) {
    pinned = std::make_unique<vlt::BooleanProperty>(&graph, "skip nodes");
    // Any nonzero byte pins its node, so 2 counts the same as 1.
    for (std::uint32_t n = 0; n < graph.nodeCount(); ++n)
      pinned->setNodeValue(vlt::node(n), input.pinned[n] != 0);
    parameters_.set("skip nodes", pinned.get());
  }
  if (!input.initial.empty()) {
    initial = std::make_unique<vlt::LayoutProperty>(&graph, "initial layout");
    const double *xyz = input.initial.data();
    // Node 2 reads values 6, 7 and 8. The narrowing to float cannot overflow, because check() has
    // refused coordinates beyond float's range.
    for (std::uint32_t n = 0; n < graph.nodeCount(); ++n, xyz += 3)
      initial->setNodeValue(vlt::node(n),
                            vlt::Coord(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]),
                                       static_cast<float>(xyz[2])));
    parameters_.set("initial layout", initial.get());
  }
  // Stays null without radii, and adjust() passes that null on to the overlap removal.
  std::unique_ptr<vlt::DoubleProperty> radii;
  if (!input.radii.empty()) {
    radii = std::make_unique<vlt::DoubleProperty>(&graph, "node radius");
    for (std::uint32_t n = 0; n < graph.nodeCount(); ++n)
      radii->setNodeValue(vlt::node(n), input.radii[n]);
    // The adjusting algorithms take them as a parameter; the others leave them to adjust().
    if (declaredParameter(algorithm_, "node radius", vlt::ParameterKind::DoubleProperty))
      parameters_.set("node radius", radii.get());
  }
  BoxProperties boxes(graph, input.boxes);
  if (boxes.given() &&
      declaredParameter(algorithm_, "box half-width", vlt::ParameterKind::DoubleProperty))
    boxes.setIn(parameters_);
  vlt::LayoutProperty layout(&graph, "viewLayout");
  // Opens the window in which currentPositions() may be called; it closes as soon as runLayout()
  // returns.
  running_ = &layout;
  const auto start = std::chrono::steady_clock::now();
  const LayoutOutcome outcome =
      runLayout(algorithm_, graph, parameters_, progress, layout, seed, problem);
  running_ = nullptr;
  // Taken before the warnings and the adjustment, so neither counts as the algorithm's time.
  seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The properties die with this call: the parameter set must not outlive them.
  parameters_.remove("edge weight");
  parameters_.remove("skip nodes");
  parameters_.remove("initial layout");
  parameters_.remove("node radius");
  BoxProperties::removeFrom(parameters_);
  // A refused, failed or cancelled run leaves here with `positions` unwritten.
  if (outcome != LayoutOutcome::Done) return outcome;
  bool is3D = false;
  parameters_.get("3D layout", is3D);
  // Looks at the layout before adjust() moves anything, so the warnings describe what the
  // algorithm itself produced.
  for (std::string &warning :
       degeneracyWarnings(graph, layout, is3D, collapseCause(algorithm_, parameters_)))
    warnings_.push_back(std::move(warning));
  if (!adjust(graph, layout, radii.get(), boxes.boxes(), pinned.get(), problem))
    return LayoutOutcome::Failed;
  // Reached only when the adjustments succeeded too: a failed one leaves the caller's span
  // untouched.
  copyPositions(layout, positions.data());
  return LayoutOutcome::Done;
}
