#pragma once
// graph-tool's `pos`: the node property in which graph-tool keeps positions,
// a vector of two or three reals (vector_float in its GraphML, a
// vector<double> in its .gt files), read for --init and written back with the
// layout, so that graph-tool finds the new positions where it looks for them.
#include <array>
#include <optional>
#include <string_view>
#include <velto/LayoutProperty.h>

#include "GraphDocument.h"

/// Reads and updates a document's graph-tool `pos` column. O(n) per call.
class GraphToolPositions {
public:
  /// The node column "pos" when the file declares it a vector of reals, else null.
  static const AttributeColumn *find(const GraphDocument &document);
  /// The coordinates of "x, y" or "x, y, z" (z 0 for two), or nothing.
  static std::optional<std::array<double, 3>> parse(std::string_view text);
  /// Sets every node's "pos", if the document has one, to its position in
  /// `layout`: "x, y", or "x, y, z" for a 3D layout.
  static void update(GraphDocument &document, const vlt::LayoutProperty &layout, bool is3D);
};
