#pragma once
// Graphviz DOT with the positions in "pos", ready for `neato -n2`.
#include <optional>
#include <ostream>
#include <string>

#include "LaidOutGraph.h"

/// Writes pos="x,y" (or "x,y,z" in 3D) in points, the layout scaled so that
/// Graphviz draws it as velto-layout's pictures do: by default the median
/// edge is 72 points (an inch) long, and nodes are dots whose size keeps the
/// proportion to the drawing that the pictures give them (node defaults
/// shape=point, width; nodes and edges keep their own attributes, which win).
/// With a colouring attribute each node gets its picture colour as `color`
/// and `fillcolor`, in place of any it had.
/// Edges are drawn first and translucent, as in the pictures. Geometry of an
/// earlier layout (edge splines and label places, the bounding box) is left
/// out, as it would contradict the new positions. Identifiers are quoted only
/// when DOT needs it. O(n + m log m) time, streamed.
class DotWriter {
public:
  /// The median edge that the default scale makes, in points.
  static constexpr double MEDIAN_EDGE_POINTS = 72;

  /// `scale`: points per layout unit; none for the default rule. `colorBy`:
  /// the node attribute whose values colour the nodes, as in the pictures;
  /// "" (or an attribute the graph lacks) for the one default colour.
  explicit DotWriter(std::optional<double> scale = std::nullopt, std::string colorBy = "")
      : scale_(scale), colorBy_(std::move(colorBy)) {}
  void write(std::ostream &out, const LaidOutGraph &graph) const;
  /// MEDIAN_EDGE_POINTS over the median length (x, y) of the edges whose ends
  /// lie apart; 1 when there is none.
  static double defaultScale(const LaidOutGraph &graph);
  /// `text` as a DOT identifier: bare when it is a name or a numeral, quoted otherwise.
  static std::string identifier(const std::string &text);
  /// The node name for the file identifier `id`, which cgraph reads back as `id`.
  static std::string nodeName(const std::string &id);

private:
  static void writeDrawingDefaults(std::ostream &out, const LaidOutGraph &graph, double scale);
  void writeNodes(std::ostream &out, const LaidOutGraph &graph, double scale) const;
  static void writeEdges(std::ostream &out, const LaidOutGraph &graph);
  std::optional<double> scale_;
  std::string colorBy_;
};
