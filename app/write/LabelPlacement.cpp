/*
 * Finds a free spot for each label among discs, reserved boxes and labels placed earlier. The
 * constructor files every disc in a uniform grid, keepClear() and placeAt() add boxes to the same
 * grid, and isFree() tests a candidate only against items in the cells it covers. Placement is
 * greedy and nothing is moved later, so boxes to keep clear must be registered before the labels
 * that should avoid them, and the order of place() calls decides who wins a contested spot.
 */
#include "LabelPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
// The comparisons are strict, so boxes that merely share an edge do not overlap.
bool overlap(const Box &a, const Box &b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// Measures from the disc's centre to the nearest point of the box. For a box spanning 0 to 10 by 0
// to 4 and a disc at (13, 2) with radius 3, that point is (10, 2); 9 < 9 is false, so touching is
// allowed.
bool overlap(const Box &box, const LabelPlacement::Disc &disc) {
  const double nearestX = std::clamp(disc.x, box.left, box.left + box.width);
  const double nearestY = std::clamp(disc.y, box.top, box.top + box.height);
  const double dx = disc.x - nearestX, dy = disc.y - nearestY;
  return dx * dx + dy * dy < disc.radius * disc.radius;
}

bool inside(const Box &box, const Box &bounds) {
  return box.left >= bounds.left && box.top >= bounds.top &&
         box.left + box.width <= bounds.left + bounds.width &&
         box.top + box.height <= bounds.top + bounds.height;
}

Box around(const LabelPlacement::Disc &disc) {
  return {disc.x - disc.radius, disc.y - disc.radius, 2 * disc.radius, 2 * disc.radius};
}

// The grid needs no more cells than about a million, whatever the picture.
constexpr double MAX_CELLS = 1 << 20;
} // namespace

LabelPlacement::LabelPlacement(std::vector<Disc> discs, const Box &bounds, double padding,
                               double cell)
    : discs_(std::move(discs)), bounds_(bounds), padding_(padding) {
  // The square root bounds the cell count for large pictures: 4096 by 4096 gives sqrt(16), so
  // cells of at least 4 units and a grid of at most 1024 by 1024.
  cell_ = std::max({cell, std::sqrt(bounds.width * bounds.height / MAX_CELLS), 1.0});
  columns_ = std::max(1, int(std::ceil(bounds.width / cell_)));
  rows_ = std::max(1, int(std::ceil(bounds.height / cell_)));
  cells_.resize(std::size_t(columns_) * rows_);
  for (std::uint32_t i = 0; i < discs_.size(); ++i) insert(around(discs_[i]), i);
}

// Both ends of the range are inclusive. Clamping files whatever lies outside the bounds under the
// border cells, so the range has at least one cell and indexing stays within the grid.
void LabelPlacement::cellsOf(const Box &box, int &x0, int &y0, int &x1, int &y1) const {
  const auto column = [this](double x) {
    return std::clamp(int(std::floor((x - bounds_.left) / cell_)), 0, columns_ - 1);
  };
  const auto row = [this](double y) {
    return std::clamp(int(std::floor((y - bounds_.top) / cell_)), 0, rows_ - 1);
  };
  x0 = column(box.left);
  x1 = column(box.left + box.width);
  y0 = row(box.top);
  y1 = row(box.top + box.height);
}

void LabelPlacement::insert(const Box &box, std::uint32_t item) {
  int x0, y0, x1, y1;
  cellsOf(box, x0, y0, x1, y1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) cells_[std::size_t(y) * columns_ + x].push_back(item);
}

void LabelPlacement::keepClear(const Box &box) {
  const Box padded{box.left - padding_, box.top - padding_, box.width + 2 * padding_,
                   box.height + 2 * padding_};
  // The number must be taken before the push: with 3 discs and 2 boxes the new item is 5, which
  // isFree() turns back into boxes_[2].
  insert(padded, std::uint32_t(discs_.size() + boxes_.size()));
  boxes_.push_back(padded);
}

// Two overlapping boxes share at least one cell, so looking through the covered cells misses
// nothing. An item spanning several cells may be tested more than once, which does not change the
// answer.
bool LabelPlacement::isFree(const Box &box, std::size_t node) const {
  if (!inside(box, bounds_)) return false;
  int x0, y0, x1, y1;
  cellsOf(box, x0, y0, x1, y1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      for (std::uint32_t item : cells_[std::size_t(y) * columns_ + x]) {
        // The node's own disc is skipped, since padding wider than the gap would otherwise make
        // its label collide with it.
        const bool hit = item < discs_.size() ? item != node && overlap(box, discs_[item])
                                              : overlap(box, boxes_[item - discs_.size()]);
        if (hit) return false;
      }
  return true;
}

std::optional<LabelPlacement::Point> LabelPlacement::place(std::size_t node, const Extent &extent,
                                                           double gap) {
  // A second ring one label height further out still reads as the node's.
  for (const double away : {gap, gap + extent.ascent + extent.descent})
    if (const std::optional<Point> at = placeAt(node, extent, away)) return at;
  return std::nullopt;
}

std::optional<LabelPlacement::Point> LabelPlacement::placeAt(std::size_t node, const Extent &extent,
                                                             double gap) {
  const Disc &disc = discs_[node];
  const double height = extent.ascent + extent.descent;
  const double reach = disc.radius + gap;
  // Corners sit on the diagonal, so that they clear the disc as the sides do.
  const double diagonal = disc.radius * std::numbers::sqrt2 / 2 + gap;
  // Baseline that centres the text on the disc, with y growing downwards: for a centre at 50,
  // ascent 10 and descent 2 it is 54, and the text spans 44 to 56.
  const double middle = disc.y + (extent.ascent - extent.descent) / 2;
  const std::array<Point, 8> candidates{{
      {disc.x + reach, middle},
      {disc.x - reach - extent.width, middle},
      {disc.x - extent.width / 2, disc.y - reach - extent.descent},
      {disc.x - extent.width / 2, disc.y + reach + extent.ascent},
      {disc.x + diagonal, disc.y - diagonal - extent.descent},
      {disc.x + diagonal, disc.y + diagonal + extent.ascent},
      {disc.x - diagonal - extent.width, disc.y - diagonal - extent.descent},
      {disc.x - diagonal - extent.width, disc.y + diagonal + extent.ascent},
  }};
  for (const Point &at : candidates) {
    // Candidates are baseline starts, while a box starts at its top left corner, hence the step up
    // by the ascent.
    const Box box{at.x - padding_, at.y - extent.ascent - padding_, extent.width + 2 * padding_,
                  height + 2 * padding_};
    if (!isFree(box, node)) continue;
    // The accepted box becomes an obstacle for later labels; as in keepClear(), it is numbered
    // before it is pushed.
    insert(box, std::uint32_t(discs_.size() + boxes_.size()));
    boxes_.push_back(box);
    return at;
  }
  return std::nullopt;
}
