#include "Polyomino.h"

#include <algorithm>
#include <cmath>

namespace packing {

void Polyomino::extent(const overlap::DiscLayout &discs, const std::vector<unsigned> &members,
                       double gap, double &left, double &bottom, double &width, double &height) {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (unsigned v : members) {
    const double reach = discs.radius[v] + gap / 2;
    minX = std::min(minX, discs.x[v] - reach);
    minY = std::min(minY, discs.y[v] - reach);
    maxX = std::max(maxX, discs.x[v] + reach);
    maxY = std::max(maxY, discs.y[v] + reach);
  }
  left = minX;
  bottom = minY;
  width = maxX - minX;
  height = maxY - minY;
}

Polyomino::Polyomino(const vlt::Graph &graph, const overlap::DiscLayout &discs,
                     const std::vector<unsigned> &members, double side, double gap)
    : side_(side) {
  double width, height;
  extent(discs, members, gap, left_, bottom_, width, height);
  columns_ = std::max(1, columnOf(left_ + width) + 1);
  rows_ = std::max(1, rowOf(bottom_ + height) + 1);
  for (unsigned v : members) {
    const double reach = discs.radius[v] + gap / 2;
    coverBox(discs.x[v] - reach, discs.y[v] - reach, discs.x[v] + reach, discs.y[v] + reach);
    for (vlt::edge e : graph.incidence(vlt::node(v))) {
      const unsigned w = graph.oppositeNode(e, vlt::node(v)).id;
      if (w > v) coverSegment(discs.x[v], discs.y[v], discs.x[w], discs.y[w]);
    }
  }
  std::sort(cells_.begin(), cells_.end());
  cells_.erase(std::unique(cells_.begin(), cells_.end()), cells_.end());
}

namespace {

// The cell side is chosen for about a hundred cells per component; this bound
// only keeps a cell index within an int whatever the input.
constexpr double maxCellIndex = 1 << 24;

int cellIndex(double offset, double side) {
  return static_cast<int>(std::clamp(std::floor(offset / side), 0.0, maxCellIndex));
}

} // namespace

int Polyomino::columnOf(double x) const { return cellIndex(x - left_, side_); }

int Polyomino::rowOf(double y) const { return cellIndex(y - bottom_, side_); }

void Polyomino::coverBox(double x0, double y0, double x1, double y1) {
  for (int r = rowOf(y0), r1 = std::min(rowOf(y1), rows_ - 1); r <= r1; ++r)
    for (int c = columnOf(x0), c1 = std::min(columnOf(x1), columns_ - 1); c <= c1; ++c)
      cells_.push_back({c, r});
}

// Walks the segment cell by cell (Amanatides and Woo), so that a long edge
// costs the cells it crosses and no more.
void Polyomino::coverSegment(double x0, double y0, double x1, double y1) {
  int c = std::min(columnOf(x0), columns_ - 1), r = std::min(rowOf(y0), rows_ - 1);
  const int lastC = std::min(columnOf(x1), columns_ - 1), lastR = std::min(rowOf(y1), rows_ - 1);
  const double dx = x1 - x0, dy = y1 - y0;
  const int stepC = dx > 0 ? 1 : -1, stepR = dy > 0 ? 1 : -1;
  const double deltaC = dx != 0 ? side_ / std::abs(dx) : INFINITY;
  const double deltaR = dy != 0 ? side_ / std::abs(dy) : INFINITY;
  const double edgeC = left_ + (c + (stepC > 0 ? 1 : 0)) * side_;
  const double edgeR = bottom_ + (r + (stepR > 0 ? 1 : 0)) * side_;
  double nextC = dx != 0 ? (edgeC - x0) / dx : INFINITY;
  double nextR = dy != 0 ? (edgeR - y0) / dy : INFINITY;
  cells_.push_back({c, r});
  for (int steps = std::abs(lastC - c) + std::abs(lastR - r); steps > 0; --steps) {
    if (nextC < nextR) {
      c += stepC;
      nextC += deltaC;
    } else {
      r += stepR;
      nextR += deltaR;
    }
    cells_.push_back({std::clamp(c, 0, columns_ - 1), std::clamp(r, 0, rows_ - 1)});
  }
}

} // namespace packing
