#pragma once
// Places polyominoes on one grid without any two sharing a cell.
#include <vector>

#include "Polyomino.h"

namespace packing {

/// Polyomino packing (Freivalds, Dogrusoz and Kikusts, "Disconnected graph
/// layout and the polyomino packing approach", GD 2001): pieces are placed
/// one by one, in the order given, each at the free place nearest the centre
/// found on rings of growing size around it. Rings and the choice among the
/// free places of a ring follow `aspect` (width / height), so that the packed
/// drawing comes out in that shape: of a ring's free places the one that
/// keeps the bounding box smallest in that shape wins, then the one nearest
/// the centre, then the first in ring order. Deterministic; the occupied
/// cells live in a dense grid that grows as needed. About O(r^2 c) per piece
/// for rings up to r and c cells.
class PolyominoPacker {
public:
  explicit PolyominoPacker(double aspect);
  /// Places `piece` and returns the grid cell of its cell (0, 0).
  Cell place(const Polyomino &piece);

private:
  bool fits(const Polyomino &piece, Cell corner) const;
  void occupy(const Polyomino &piece, Cell corner);
  bool occupied(int column, int row) const;
  void growToHold(int minColumn, int minRow, int maxColumn, int maxRow);
  double cost(const Polyomino &piece, Cell corner) const;

  double aspect_;
  bool empty_ = true;
  int minColumn_ = 0, minRow_ = 0, maxColumn_ = 0, maxRow_ = 0; ///< bounding box of occupied cells
  int gridLeft_ = 0, gridBottom_ = 0, gridColumns_ = 0, gridRows_ = 0;
  std::vector<unsigned char> grid_;
};

} // namespace packing
