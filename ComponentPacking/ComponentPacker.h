#pragma once
// Arranges the connected components of a drawing side by side.
#include <vector>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

#include <OverlapRemoval/DiscLayout.h>

#include "GraphComponents.h"
#include "Polyomino.h"

namespace packing {

/// Packs the components of a drawing by translating each one as a whole:
/// components of two or more nodes as polyominoes (PolyominoPacker), largest
/// first, on cells sized for about a hundred cells per component (the rule of
/// the paper); the largest keeps its place. Single nodes then go on a grid
/// beside them, below or to the right, whichever keeps the drawing nearer
/// `aspect`: discs as far apart as the drawing's nodes are from their
/// nearest neighbours, boxes a quarter of the largest box's shorter side
/// apart. Nodes are the discs or the boxes of the DiscLayout. `gap` is kept
/// between components. About O(n log n + m +
/// k r^2 c) for k components.
class ComponentPacker {
public:
  ComponentPacker(const vlt::Graph &graph, overlap::DiscLayout &discs);
  /// Moves the discs; a graph of one component is left as it is.
  void pack(double gap, double aspect);

private:
  /// The shapes of the single nodes, about their nodes, and their grid's steps.
  struct GridCell {
    Footprint shape;
    double pitchX, pitchY;
  };

  std::vector<unsigned> piecesLargestFirst() const;
  double cellSide(const std::vector<unsigned> &pieces, double gap) const;
  void packPieces(const std::vector<unsigned> &pieces, double gap, double aspect);
  double nodeSpacing(const std::vector<unsigned> &placed) const;
  GridCell gridCell(const std::vector<unsigned> &singles, const std::vector<unsigned> &placed,
                    double gap) const;
  void gridSingles(const std::vector<unsigned> &pieces, double gap, double aspect);

  overlap::DiscLayout &discs_;
  GraphComponents components_;
};

} // namespace packing
