#pragma once
// Graphviz DOT with the positions in "pos", ready for `neato -n2`.
#include <ostream>
#include <string>

#include "LaidOutGraph.h"

/// Writes pos="x,y" (or "x,y,z" in 3D) in layout units taken as points, and
/// keeps every other attribute. Geometry of an earlier layout (edge splines and
/// label places, the bounding box) is left out, as it would contradict the new
/// positions. Identifiers are quoted only when DOT needs it. O(n + m) time, streamed.
class DotWriter {
public:
  void write(std::ostream &out, const LaidOutGraph &graph) const;
  /// `text` as a DOT identifier: bare when it is a name or a numeral, quoted otherwise.
  static std::string identifier(const std::string &text);

private:
  static void writeNodes(std::ostream &out, const LaidOutGraph &graph);
  static void writeEdges(std::ostream &out, const LaidOutGraph &graph);
};
