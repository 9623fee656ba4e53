/*
 * Turns one component's node shapes into the grid cells its piece claims. The constructor measures
 * the bounding box first, since every row and column index counts from its lower left corner, then
 * takes the convex hull of the grown shapes' corners. It walks the hull's sides to find the x
 * range each row needs and fills that range with cells. Both the box and the hull corners come
 * from the same grown rectangles, so they agree.
 */
#include "Polyomino.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/convex_hull_2.h>
#include <algorithm>
#include <cmath>

namespace packing {

namespace {

using Point = CGAL::Exact_predicates_inexact_constructions_kernel::Point_2;

// The cell side is chosen for about a hundred cells per component; this bound
// only keeps a cell index within an int whatever the input.
constexpr double maxCellIndex = 1 << 24;

// An offset on a cell border belongs to the upper cell: with side 5, offset 10 gives 2. Clamping
// precedes the cast because converting a double outside int's range is undefined.
int cellIndex(double offset, double side) {
  return static_cast<int>(std::clamp(std::floor(offset / side), 0.0, maxCellIndex));
}

} // namespace

Footprint Polyomino::around(const overlap::DiscLayout &discs, unsigned v, double grow) {
  if (!discs.boxes()) {
    const double reach = discs.radius[v] + grow;
    return {-reach, -reach, reach, reach};
  }
  const double halfWidth = discs.halfWidth[v] + grow, halfHeight = discs.halfHeight[v] + grow;
  return {discs.offsetX[v] - halfWidth, discs.offsetY[v] - halfHeight, discs.offsetX[v] + halfWidth,
          discs.offsetY[v] + halfHeight};
}

void Polyomino::extent(const overlap::DiscLayout &discs, std::span<const unsigned> members,
                       double gap, double &left, double &bottom, double &width, double &height) {
  // Starting inverted lets the first shape set all four bounds; without members the box stays
  // inverted, with a width of minus infinity.
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (unsigned v : members) {
    const Footprint shape = around(discs, v, gap / 2);
    minX = std::min(minX, discs.x[v] + shape.left);
    minY = std::min(minY, discs.y[v] + shape.bottom);
    maxX = std::max(maxX, discs.x[v] + shape.right);
    maxY = std::max(maxY, discs.y[v] + shape.top);
  }
  left = minX;
  bottom = minY;
  width = maxX - minX;
  height = maxY - minY;
}

Polyomino::Polyomino(const overlap::DiscLayout &discs, std::span<const unsigned> members,
                     double side, double gap)
    : side_(side) {
  double width, height;
  extent(discs, members, gap, left_, bottom_, width, height);
  // With side 5, a box 12 wide has its right edge in column 2, hence 3 columns.
  columns_ = std::max(1, columnOf(left_ + width) + 1);
  rows_ = std::max(1, rowOf(bottom_ + height) + 1);
  std::vector<Point> corners, hull;
  corners.reserve(4 * members.size());
  for (unsigned v : members) {
    const Footprint shape = around(discs, v, gap / 2);
    for (double dx : {shape.left, shape.right})
      for (double dy : {shape.bottom, shape.top})
        corners.emplace_back(discs.x[v] + dx, discs.y[v] + dy);
  }
  CGAL::convex_hull_2(corners.begin(), corners.end(), std::back_inserter(hull));
  // Per row, the x range of the hull within the row's band: the corners in
  // the band and the points where the hull's sides cross its edges.
  std::vector<double> fromX(rows_, INFINITY), toX(rows_, -INFINITY);
  for (std::size_t k = 0; k < hull.size(); ++k) {
    // The modulo closes the hull by joining its last corner to its first.
    const Point &a = hull[k], &b = hull[(k + 1) % hull.size()];
    const int first = std::min(rowOf(std::min(a.y(), b.y())), rows_ - 1);
    const int last = std::min(rowOf(std::max(a.y(), b.y())), rows_ - 1);
    for (int r = first; r <= last; ++r) {
      const double y0 = bottom_ + r * side_, y1 = y0 + side_;
      double t0 = 0, t1 = 1;
      // A level side keeps 0 and 1, so both its ends count and nothing is divided by zero. For a
      // side from (0, 0) to (4, 8) on cells of 4 with bottom 0, row 0 gets t 0 and 0.5, thus x
      // from 0 to 2.
      if (a.y() != b.y()) {
        t0 = std::clamp((y0 - a.y()) / (b.y() - a.y()), 0.0, 1.0);
        t1 = std::clamp((y1 - a.y()) / (b.y() - a.y()), 0.0, 1.0);
      }
      for (double t : {t0, t1}) {
        const double x = a.x() + t * (b.x() - a.x());
        fromX[r] = std::min(fromX[r], x);
        toX[r] = std::max(toX[r], x);
      }
    }
  }
  for (int r = 0; r < rows_; ++r)
    if (fromX[r] <= toX[r]) coverRow(r, fromX[r], toX[r]);
}

int Polyomino::columnOf(double x) const { return cellIndex(x - left_, side_); }

int Polyomino::rowOf(double y) const { return cellIndex(y - bottom_, side_); }

void Polyomino::coverRow(int row, double fromX, double toX) {
  // The cap at the last column keeps cells inside the piece's stated size.
  for (int c = columnOf(fromX), last = std::min(columnOf(toX), columns_ - 1); c <= last; ++c)
    cells_.push_back({c, row});
}

} // namespace packing
