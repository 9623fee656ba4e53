#pragma once
// The grid cells one component of a drawing covers.
#include <vector>
#include <velto/Graph.h>

#include <OverlapRemoval/DiscLayout.h>

namespace packing {

/// One cell of a square grid, by column and row.
struct Cell {
  int column, row;
  bool operator==(const Cell &) const = default;
  auto operator<=>(const Cell &) const = default;
};

/// The cells of side `side` covered by a component's node discs (each grown
/// by `gap` / 2) and edges (every cell a segment crosses), on a grid whose
/// cell (0, 0) starts at the component's lower left corner. The cells are
/// sorted and distinct; the polyomino spans `columns` x `rows` cells.
/// O(cells covered).
class Polyomino {
public:
  Polyomino(const vlt::Graph &graph, const overlap::DiscLayout &discs,
            const std::vector<unsigned> &members, double side, double gap);
  const std::vector<Cell> &cells() const { return cells_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  double left() const { return left_; }
  double bottom() const { return bottom_; }

  /// The lower left corner and size of the discs of `members`, each grown by `gap` / 2.
  static void extent(const overlap::DiscLayout &discs, const std::vector<unsigned> &members,
                     double gap, double &left, double &bottom, double &width, double &height);

private:
  void coverBox(double x0, double y0, double x1, double y1);
  void coverSegment(double x0, double y0, double x1, double y1);
  int columnOf(double x) const;
  int rowOf(double y) const;

  double side_, left_ = 0, bottom_ = 0;
  int columns_ = 1, rows_ = 1;
  std::vector<Cell> cells_;
};

} // namespace packing
