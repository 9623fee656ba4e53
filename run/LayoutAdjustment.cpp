/*
 * Improves a finished layout in place by running a second layout algorithm that starts from it.
 * The public overloads differ only in how they describe node shapes, as discs or boxes; each wraps
 * that in a setter and passes it to one shared routine. That routine loads the algorithm's
 * defaults, puts the shapes and its own settings on top, and runs. Overlap removal also measures
 * the layout before and after, to report how far the nodes moved.
 */
#include "LayoutAdjustment.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>
#include <velto/DataSet.h>

#include "LayoutRun.h"

namespace {

// The typical edge length in x and y, used as the unit for displacements. Edges of length zero,
// such as loops, are left out, and 1 is returned when none remain, so the result can be divided
// by.
double medianEdgeLength(const vlt::Graph &graph, const vlt::LayoutProperty &layout) {
  std::vector<double> lengths;
  for (unsigned e = 0; e < graph.edgeCount(); ++e) {
    const auto &[s, t] = graph.edgeEnds(vlt::edge(e));
    const vlt::Coord a = layout.getNodeValue(s), b = layout.getNodeValue(t);
    const double length = std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y());
    if (length > 0) lengths.push_back(length);
  }
  if (lengths.empty()) return 1;
  // For an even count this is the upper of the two middle values: lengths 4, 1, 3, 2 give index 2,
  // which is 3. nth_element finds it without a full sort.
  auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
  std::nth_element(lengths.begin(), middle, lengths.end());
  return *middle;
}

} // namespace

LayoutAdjustment::LayoutAdjustment(vlt::Graph &graph, vlt::LayoutProperty &layout,
                                   vlt::PluginProgress &progress)
    : graph_(graph), layout_(layout), progress_(progress) {}

// Null means the algorithm was not found, and callers must stop there. Call this before setting
// other parameters, so that their values go on top of the defaults.
const vlt::Plugin *LayoutAdjustment::withDefaults(const char *name, vlt::DataSet &parameters,
                                                  std::string &problem) {
  const vlt::Plugin *algorithm = findLayoutAlgorithm(name, problem);
  if (algorithm) algorithm->buildDefaultDataSet(parameters);
  return algorithm;
}

bool LayoutAdjustment::runAdjusting(const vlt::Plugin &algorithm, vlt::DataSet &parameters,
                                    std::string &problem) {
  // The run writes its result to `layout_`, so the start positions are a separate copy. That copy
  // is local and is valid only until this function returns.
  vlt::LayoutProperty start(&graph_, "start");
  start = layout_;
  parameters.set("initial layout", &start);
  // The adjustments use no random numbers; the seed only keeps the call alike.
  if (runLayoutAlgorithm(algorithm, graph_, parameters, progress_, layout_, 1, problem))
    return true;
  problem = algorithm.name() + " failed: " + problem;
  return false;
}

bool LayoutAdjustment::pack(const vlt::DoubleProperty *radii, float aspect, std::string &problem) {
  return packWith(discShapes(radii), aspect, problem);
}

bool LayoutAdjustment::pack(const NodeBoxes &boxes, float aspect, std::string &problem) {
  return packWith(boxShapes(boxes), aspect, problem);
}

bool LayoutAdjustment::packWith(const ShapeSetter &shape, float aspect, std::string &problem) {
  vlt::DataSet parameters;
  const vlt::Plugin *algorithm = withDefaults(PACKING, parameters, problem);
  if (!algorithm) return false;
  shape(parameters);
  parameters.set("aspect ratio", aspect);
  return runAdjusting(*algorithm, parameters, problem);
}

// Null radii set nothing, which leaves the algorithm's default in place. The const_cast is there
// because the parameter is set as a pointer to a non-const property.
LayoutAdjustment::ShapeSetter LayoutAdjustment::discShapes(const vlt::DoubleProperty *radii) {
  return [radii](vlt::DataSet &parameters) {
    if (radii) parameters.set("node radius", const_cast<vlt::DoubleProperty *>(radii));
  };
}

LayoutAdjustment::ShapeSetter LayoutAdjustment::boxShapes(const NodeBoxes &boxes) {
  // The boxes are captured by reference, so they must outlive the setter; the callers here use it
  // up within their own call.
  return [&boxes](vlt::DataSet &parameters) {
    parameters.set("box half-width", const_cast<vlt::DoubleProperty *>(&boxes.halfWidth));
    parameters.set("box half-height", const_cast<vlt::DoubleProperty *>(&boxes.halfHeight));
    parameters.set("box offset", const_cast<vlt::LayoutProperty *>(&boxes.offset));
  };
}

bool LayoutAdjustment::removeOverlaps(const vlt::DoubleProperty *radii,
                                      const vlt::BooleanProperty *skip, OverlapFigures &figures,
                                      std::string &problem) {
  return removeOverlapsOf(discShapes(radii), skip, figures, problem);
}

bool LayoutAdjustment::removeOverlaps(const NodeBoxes &boxes, const vlt::BooleanProperty *skip,
                                      OverlapFigures &figures, std::string &problem) {
  return removeOverlapsOf(boxShapes(boxes), skip, figures, problem);
}

bool LayoutAdjustment::removeOverlapsOf(const ShapeSetter &shape, const vlt::BooleanProperty *skip,
                                        OverlapFigures &figures, std::string &problem) {
  // Positions and unit must be taken before the run, which overwrites `layout_`.
  const std::vector<vlt::Coord> before(layout_.nodeValues().begin(), layout_.nodeValues().end());
  const double unit = medianEdgeLength(graph_, layout_);
  vlt::DataSet parameters;
  const vlt::Plugin *algorithm = withDefaults(OVERLAP_REMOVAL, parameters, problem);
  if (!algorithm) return false;
  shape(parameters);
  if (skip) parameters.set("skip nodes", const_cast<vlt::BooleanProperty *>(skip));
  const auto started = std::chrono::steady_clock::now();
  // A failed run returns before any figure is written, so `figures` keeps what the caller had in
  // it.
  if (!runAdjusting(*algorithm, parameters, problem)) return false;
  figures.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  unsigned pairs = 0;
  // The algorithm reports its counts through the same data set it was given. A count that is
  // absent leaves its figure as it was.
  if (parameters.get("overlapping pairs before", pairs)) figures.pairsBefore = pairs;
  if (parameters.get("overlapping pairs after", pairs)) figures.pairsAfter = pairs;
  double moved = 0;
  for (unsigned v = 0; v < graph_.nodeCount(); ++v) {
    const vlt::Coord now = layout_.getNodeValue(vlt::node(v));
    moved += std::hypot(double(now.x()) - before[v].x(), double(now.y()) - before[v].y());
  }
  // The mean shift per node in units of the old median edge length: 3 nodes moving 6 in total with
  // a median of 2 give 6 / 3 / 2 = 1. An empty graph gives 0 instead of dividing by zero.
  figures.meanDisplacement = graph_.nodeCount() ? moved / graph_.nodeCount() / unit : 0;
  return true;
}
