/*
 * Places pieces one after another on a shared occupancy grid that grows on demand. The first piece
 * is centred on cell (0, 0); each later one is tried at positions on ever larger rings around that
 * cell, and the first ring with a free position decides. Among that ring's free positions the
 * cheapest bounding box wins, then the one nearest the centre. Each placement is recorded before
 * its corner is returned, so results depend on the order of the calls.
 */
#include "PolyominoPacker.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace packing {

namespace {

struct Ring {
  int halfWidth, halfHeight;
};

// Ring k is the border of a rectangle of the packing's shape, about k cells
// from the centre along the shorter side.
Ring ringOf(int k, double aspect) {
  // The ring before ring 0 has negative half sides, so that the centre itself still counts as
  // untried.
  if (k < 0) return {-1, -1};
  const double stretch = std::sqrt(aspect);
  // With aspect 4 the stretch is 2, and ring 3 reaches 6 columns and 2 rows from the centre.
  return {static_cast<int>(std::lround(k * stretch)), static_cast<int>(std::lround(k / stretch))};
}

} // namespace

PolyominoPacker::PolyominoPacker(double aspect) : aspect_(aspect) {}

bool PolyominoPacker::occupied(int column, int row) const {
  const int c = column - gridLeft_, r = row - gridBottom_;
  // Cells beyond the grid are free, because the grid is grown over a piece before its cells are
  // marked.
  if (c < 0 || r < 0 || c >= gridColumns_ || r >= gridRows_) return false;
  return grid_[static_cast<std::size_t>(r) * gridColumns_ + c] != 0;
}

bool PolyominoPacker::fits(const Polyomino &piece, Cell corner) const {
  for (const Cell &cell : piece.cells())
    if (occupied(corner.column + cell.column, corner.row + cell.row)) return false;
  return true;
}

void PolyominoPacker::growToHold(int minColumn, int minRow, int maxColumn, int maxRow) {
  if (gridColumns_ > 0 && minColumn >= gridLeft_ && minRow >= gridBottom_ &&
      maxColumn < gridLeft_ + gridColumns_ && maxRow < gridBottom_ + gridRows_)
    return;
  // Grow by half again on every side, so that growing costs O(1) per cell.
  const int left = std::min(minColumn, gridColumns_ ? gridLeft_ : minColumn);
  const int bottom = std::min(minRow, gridRows_ ? gridBottom_ : minRow);
  const int right = std::max(maxColumn, gridColumns_ ? gridLeft_ + gridColumns_ - 1 : maxColumn);
  const int top = std::max(maxRow, gridRows_ ? gridBottom_ + gridRows_ - 1 : maxRow);
  // Holding columns 0 to 9 gives a padding of 6, so the new grid runs from -6 to 15, 22 columns.
  const int padC = (right - left + 1) / 2 + 1, padR = (top - bottom + 1) / 2 + 1;
  const int newLeft = left - padC, newBottom = bottom - padR;
  const int newColumns = right - left + 1 + 2 * padC, newRows = top - bottom + 1 + 2 * padR;
  std::vector<unsigned char> grid(static_cast<std::size_t>(newColumns) * newRows, 0);
  // The old cells are copied while the members still describe the old grid; only then are the
  // origin and size replaced.
  for (int r = 0; r < gridRows_; ++r)
    for (int c = 0; c < gridColumns_; ++c)
      grid[static_cast<std::size_t>(r + gridBottom_ - newBottom) * newColumns + c + gridLeft_ -
           newLeft] = grid_[static_cast<std::size_t>(r) * gridColumns_ + c];
  grid_ = std::move(grid);
  gridLeft_ = newLeft;
  gridBottom_ = newBottom;
  gridColumns_ = newColumns;
  gridRows_ = newRows;
}

void PolyominoPacker::occupy(const Polyomino &piece, Cell corner) {
  const int right = corner.column + piece.columns() - 1, top = corner.row + piece.rows() - 1;
  // Growing comes first, since the writes below index the grid without a bounds check.
  growToHold(corner.column, corner.row, right, top);
  for (const Cell &cell : piece.cells())
    grid_[static_cast<std::size_t>(corner.row + cell.row - gridBottom_) * gridColumns_ +
          corner.column + cell.column - gridLeft_] = 1;
  // The packing's bounds follow the piece's whole rectangle, not its single cells. They are taken
  // over unchanged for the first piece, so the flag may only be cleared after all four are set.
  minColumn_ = empty_ ? corner.column : std::min(minColumn_, corner.column);
  minRow_ = empty_ ? corner.row : std::min(minRow_, corner.row);
  maxColumn_ = empty_ ? right : std::max(maxColumn_, right);
  maxRow_ = empty_ ? top : std::max(maxRow_, top);
  empty_ = false;
}

// The longer side of the bounding box after placing, measured in the
// packing's shape.
double PolyominoPacker::cost(const Polyomino &piece, Cell corner) const {
  const int width = std::max(maxColumn_, corner.column + piece.columns() - 1) -
                    std::min(minColumn_, corner.column) + 1;
  const int height =
      std::max(maxRow_, corner.row + piece.rows() - 1) - std::min(minRow_, corner.row) + 1;
  // With aspect 2, a box of 10 by 4 cells costs max(5, 4) = 5.
  return std::max(width / aspect_, double(height));
}

Cell PolyominoPacker::place(const Polyomino &piece) {
  // Ring positions refer to the piece's middle, so half its size is subtracted to get its corner.
  const int halfC = piece.columns() / 2, halfR = piece.rows() / 2;
  if (empty_) {
    const Cell corner{-halfC, -halfR};
    occupy(piece, corner);
    return corner;
  }
  // The search ends because the occupied cells are finite and the rings outgrow them.
  for (int k = 0;; ++k) {
    const Ring ring = ringOf(k, aspect_), inner = ringOf(k - 1, aspect_);
    bool found = false;
    Cell best{0, 0};
    std::tuple<double, long long> bestScore{};
    for (int y = -ring.halfHeight; y <= ring.halfHeight; ++y) {
      const bool border = std::abs(y) > inner.halfHeight;
      for (int x = -ring.halfWidth; x <= ring.halfWidth; ++x) {
        // Inside the previous ring every place was tried already.
        if (!border && std::abs(x) <= inner.halfWidth) x = inner.halfWidth + 1;
        // The jump can pass the row's end when two successive rings are equally wide: with both
        // half widths 1, x goes from -1 to 2.
        if (x > ring.halfWidth) break;
        const Cell corner{x - halfC, y - halfR};
        if (!fits(piece, corner)) continue;
        // The squares are computed in long long, as they could overflow an int.
        const std::tuple<double, long long> score{cost(piece, corner), 1LL * x * x + 1LL * y * y};
        // On equal scores the earlier position stays, the lower row first, then the column further
        // left.
        if (!found || score < bestScore) {
          found = true;
          best = corner;
          bestScore = score;
        }
      }
    }
    if (found) {
      occupy(piece, best);
      return best;
    }
  }
}

} // namespace packing
