#pragma once
// Arranges the connected components of a drawing side by side.
#include <vector>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

#include <OverlapRemoval/DiscLayout.h>

#include "GraphComponents.h"

namespace packing {

/// Packs the components of a drawing by translating each one as a whole:
/// components of two or more nodes as polyominoes (PolyominoPacker), largest
/// first, on cells sized for about a hundred cells per component (the rule of
/// the paper); the largest keeps its place. Single nodes then go on a grid
/// beside them, below or to the right, whichever keeps the drawing nearer
/// `aspect`, as far apart as the drawing's nodes are from their nearest
/// neighbours. `gap` is kept between components. About O(n log n + m +
/// k r^2 c) for k components.
class ComponentPacker {
public:
  ComponentPacker(const vlt::Graph &graph, overlap::DiscLayout &discs);
  /// Moves the discs; a graph of one component is left as it is.
  void pack(double gap, double aspect);

private:
  std::vector<unsigned> piecesLargestFirst() const;
  double cellSide(const std::vector<unsigned> &pieces, double gap) const;
  void packPieces(const std::vector<unsigned> &pieces, double gap, double aspect);
  double nodeSpacing(const std::vector<unsigned> &placed) const;
  void gridSingles(const std::vector<unsigned> &pieces, double gap, double aspect);

  const vlt::Graph &graph_;
  overlap::DiscLayout &discs_;
  GraphComponents components_;
};

} // namespace packing
