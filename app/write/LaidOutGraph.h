#pragma once
// What every writer reads: the document, its positions and their dimension.
#include <velto/LayoutProperty.h>

#include "GraphDocument.h"

/// A document with the layout to write beside it; `is3D` says whether z is a
/// real coordinate (pictures then show the projection on x and y).
struct LaidOutGraph {
  const GraphDocument &document;
  const vlt::LayoutProperty &layout;
  bool is3D = false;

  const vlt::Coord &position(vlt::node n) const { return layout.getNodeValue(n); }
};
