/*
 * Builds small graphs, runs a layout plugin on them and measures overlaps in what it wrote. Nodes
 * come first, then optionally their boxes, then the run, and the overlap checks read the result
 * layout together with the same sizes the plugin was given. The flag for boxes decides both which
 * shape parameters the plugin receives and which geometry the check uses. The table of bad shapes
 * alters a scene between building and running it.
 */
#include "AdjustmentScene.h"

#include <cmath>
#include <limits>
#include <utility>
#include <velto/LayoutAlgorithm.h>
#include <velto/PluginLister.h>
#include <velto/PluginLoader.h>

namespace {

const std::vector<vlt::PluginLoadResult> &load() {
  // A function-local static is initialised on the first call only, so later calls reuse these
  // results, failures included.
  static const std::vector<vlt::PluginLoadResult> results{
      vlt::loadPluginLibrary(OVERLAP_REMOVAL_PLUGIN_FILE),
      vlt::loadPluginLibrary(COMPONENT_PACKING_PLUGIN_FILE)};
  return results;
}

} // namespace

std::string adjustmentLoadErrors() {
  std::string errors;
  for (const vlt::PluginLoadResult &r : load())
    if (!r.loaded) errors += r.path + ": " + r.error + "\n";
  return errors;
}

unsigned AdjustmentScene::add(double x, double y, double r, bool isFixed) {
  const vlt::node n = graph.addNode();
  start.setNodeValue(n, vlt::Coord(static_cast<float>(x), static_cast<float>(y)));
  radius.setNodeValue(n, r);
  fixed.setNodeValue(n, isFixed);
  return n.id;
}

void AdjustmentScene::makeBoxes() {
  boxes = true;
  for (unsigned v = 0; v < graph.nodeCount(); ++v) {
    const double r = radius.getNodeValue(vlt::node(v)), half = r * (1 + v % 3);
    halfWidth.setNodeValue(vlt::node(v), half);
    halfHeight.setNodeValue(vlt::node(v), r / 2);
    offset.setNodeValue(vlt::node(v), vlt::Coord(static_cast<float>(half - r), 0));
  }
}

// Entries a test has already put in the parameters stay, apart from those set again here; extra
// options and deliberately conflicting shapes reach the plugin that way.
bool AdjustmentScene::run(const std::string &algorithm) {
  load();
  parameters.set("initial layout", &start);
  if (boxes) {
    parameters.set("box half-width", &halfWidth);
    parameters.set("box half-height", &halfHeight);
    parameters.set("box offset", &offset);
  } else {
    parameters.set("node radius", &radius);
  }
  parameters.set("skip nodes", &fixed);
  vlt::AlgorithmContext context(&graph, &parameters, &progress, &result);
  auto plugin = vlt::PluginLister::getPluginObject<vlt::LayoutAlgorithm>(algorithm, &context);
  // A null plugin object counts as a failed run.
  return plugin && plugin->run();
}

std::string AdjustmentScene::boxOverlap(unsigned i, unsigned j, double margin) const {
  auto centre = [this](unsigned v) {
    const vlt::Coord p = after(v), o = offset.getNodeValue(vlt::node(v));
    return std::pair{double(p.x()) + o.x(), double(p.y()) + o.y()};
  };
  auto side = [](const vlt::DoubleProperty &half, unsigned a, unsigned b, double margin) {
    return half.getNodeValue(vlt::node(a)) + half.getNodeValue(vlt::node(b)) + margin;
  };
  const auto [xi, yi] = centre(i);
  const auto [xj, yj] = centre(j);
  // Boxes are apart once one axis has room enough, and exact touching counts as apart: half-widths
  // 2 and 2 with centres 4 apart and no margin give "".
  if (std::abs(xi - xj) >= side(halfWidth, i, j, margin) ||
      std::abs(yi - yj) >= side(halfHeight, i, j, margin))
    return "";
  return "the boxes of nodes " + std::to_string(i) + " and " + std::to_string(j) + " overlap";
}

std::string AdjustmentScene::firstOverlap(double margin) const {
  for (unsigned i = 0; i < graph.nodeCount(); ++i)
    for (unsigned j = i + 1; j < graph.nodeCount(); ++j) {
      // Two fixed nodes may overlap from the start, and neither may be moved to part them.
      if (fixed.getNodeValue(vlt::node(i)) && fixed.getNodeValue(vlt::node(j))) continue;
      const vlt::Coord a = after(i), b = after(j);
      if (boxes) {
        if (const std::string found = boxOverlap(i, j, margin); !found.empty()) return found;
        continue;
      }
      const double d = std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y());
      const double reach =
          radius.getNodeValue(vlt::node(i)) + radius.getNodeValue(vlt::node(j)) + margin;
      if (d < reach)
        return "nodes " + std::to_string(i) + " and " + std::to_string(j) + " are " +
               std::to_string(d) + " apart, less than " + std::to_string(reach);
    }
  return "";
}

// Spoilers address nodes 0 to 2, so those must exist beforehand. The closures outlive this call,
// hence the copy of nan in their captures.
const std::vector<BadInput> &badShapes() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  static const std::vector<BadInput> cases{
      {[](AdjustmentScene &s) { s.radius.setNodeValue(vlt::node(1), -0.5); },
       "the radius of node 1 is -0.5; radii must be finite and 0 or more"},
      {[nan](AdjustmentScene &s) { s.radius.setNodeValue(vlt::node(2), nan); },
       "the radius of node 2 is not a number; radii must be finite and 0 or more"},
      {[](AdjustmentScene &s) { s.radius.setNodeValue(vlt::node(0), INFINITY); },
       "the radius of node 0 is inf; radii must be finite and 0 or more"},
      {[](AdjustmentScene &s) {
         // Boxes are made before spoiling, since making them afterwards would overwrite the bad
         // value.
         s.makeBoxes();
         s.halfWidth.setNodeValue(vlt::node(1), -0.5);
       },
       "the box half-width of node 1 is -0.5; box sizes must be finite and 0 or more"},
      {[nan](AdjustmentScene &s) {
         s.makeBoxes();
         s.halfHeight.setNodeValue(vlt::node(2), nan);
       },
       "the box half-height of node 2 is not a number; box sizes must be finite and 0 or more"},
      {[](AdjustmentScene &s) {
         s.makeBoxes();
         s.offset.setNodeValue(vlt::node(0), vlt::Coord(INFINITY, 0));
       },
       "the box offset of node 0 is not finite"},
      {[](AdjustmentScene &s) { s.parameters.set("box half-width", &s.halfWidth); },
       "\"box half-width\" and \"box half-height\" go together: give both or neither"},
      {[](AdjustmentScene &s) {
         s.makeBoxes();
         // With boxes on, the run neither sets nor removes this entry, so both shapes arrive
         // together.
         s.parameters.set("node radius", &s.radius);
       },
       "\"node radius\" and the box sizes both give the nodes' shapes: give one of them"},
  };
  return cases;
}
