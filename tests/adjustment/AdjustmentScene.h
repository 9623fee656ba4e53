#pragma once
// A graph with a drawing, node radii and fixed nodes, and a run of one of
// the adjustment algorithms ("Overlap Removal", "Component Packing")
// through the host's registry, their libraries loaded once per process.
#include <functional>
#include <string>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/SimplePluginProgress.h>

/// The loaders' reasons when a plugin library did not load, else "".
std::string adjustmentLoadErrors();

struct AdjustmentScene {
  vlt::Graph graph;
  vlt::LayoutProperty start{&graph, "start"};
  vlt::LayoutProperty result{&graph, "result"};
  vlt::DoubleProperty radius{&graph, "radius"};
  vlt::BooleanProperty fixed{&graph, "fixed"};
  /// With `boxes`, the nodes are these boxes rather than discs of `radius`.
  bool boxes = false;
  vlt::DoubleProperty halfWidth{&graph, "half-width"};
  vlt::DoubleProperty halfHeight{&graph, "half-height"};
  vlt::LayoutProperty offset{&graph, "offset"};
  vlt::DataSet parameters;
  vlt::SimplePluginProgress progress;

  /// A new node at (x, y) of radius r.
  unsigned add(double x, double y, double r = 1, bool isFixed = false);
  void link(unsigned a, unsigned b) { graph.addEdge(vlt::node(a), vlt::node(b)); }
  /// Makes every node a box as a label beside a disc of its radius would:
  /// wider than high, from the disc's left side rightwards, of three widths.
  void makeBoxes();
  /// Sets "initial layout" to the start, "node radius" (or, with `boxes`, the
  /// box sizes and offsets) and "skip nodes" to the scene's properties, then
  /// runs `algorithm`; false if the run fails.
  bool run(const std::string &algorithm);

  vlt::Coord before(unsigned v) const { return start.getNodeValue(vlt::node(v)); }
  vlt::Coord after(unsigned v) const { return result.getNodeValue(vlt::node(v)); }
  /// The first pair of discs (or boxes) of the result closer than `margin`
  /// (both fixed left out), by comparing every pair; "" when none.
  std::string firstOverlap(double margin) const;
  /// Why the boxes of i and j in the result are closer than `margin`, "" when they are not.
  std::string boxOverlap(unsigned i, unsigned j, double margin) const;
};

/// A way to spoil the input of a scene of three nodes, and the message the
/// adjustment refuses it with.
struct BadInput {
  std::function<void(AdjustmentScene &)> spoil;
  std::string message;
};

/// Bad radii, box sizes and offsets, and shape parameters that do not go
/// together: both adjustments refuse them alike.
const std::vector<BadInput> &badShapes();
