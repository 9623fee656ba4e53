#pragma once
// The grid cells one component of a drawing claims.
#include <span>
#include <vector>

#include <OverlapRemoval/DiscLayout.h>

namespace packing {

/// One cell of a square grid, by column and row.
struct Cell {
  int column, row;
  bool operator==(const Cell &) const = default;
  auto operator<=>(const Cell &) const = default;
};

/// The rectangle a node's shape takes up, about the node (Polyomino::around)
/// or in the plane.
struct Footprint {
  double left, bottom, right, top;
};

/// The cells of side `side` that the convex hull of a component's node
/// shapes (discs as their squares, or boxes at their offsets; each grown by
/// `gap` / 2 on every side) touches, on a grid whose cell (0, 0)
/// starts at the component's lower left corner. The hull rather than the
/// cells of the discs and edges alone: a piece packed into the holes of a
/// mesh or inside a cycle would read as part of the component around it. The
/// cells are distinct, row by row; the polyomino spans `columns` x `rows`
/// cells. O(p log p + rows h) for p member nodes and h hull corners.
class Polyomino {
public:
  Polyomino(const overlap::DiscLayout &discs, std::span<const unsigned> members, double side,
            double gap);
  const std::vector<Cell> &cells() const { return cells_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  double left() const { return left_; }
  double bottom() const { return bottom_; }

  /// Where the shape of node v, grown by `grow` on every side, reaches
  /// about the node: the square around its disc, or its box at its offset.
  static Footprint around(const overlap::DiscLayout &discs, unsigned v, double grow);
  /// The lower left corner and size of the shapes of `members`, each grown by `gap` / 2.
  static void extent(const overlap::DiscLayout &discs, std::span<const unsigned> members,
                     double gap, double &left, double &bottom, double &width, double &height);

private:
  void coverRow(int row, double fromX, double toX);
  int columnOf(double x) const;
  int rowOf(double y) const;

  double side_, left_ = 0, bottom_ = 0;
  int columns_ = 1, rows_ = 1;
  std::vector<Cell> cells_;
};

} // namespace packing
