#include "ComponentPacker.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <OverlapRemoval/DelaunayEdges.h>

#include "PolyominoPacker.h"

namespace packing {

namespace {

// Cells per component the cell side aims at (the paper's constant).
constexpr double cellsPerComponent = 100;

struct Extent {
  double left, bottom, width, height;
};

Extent extentOf(const overlap::DiscLayout &discs, std::span<const unsigned> members, double gap) {
  Extent e{};
  Polyomino::extent(discs, members, gap, e.left, e.bottom, e.width, e.height);
  return e;
}

} // namespace

ComponentPacker::ComponentPacker(const vlt::Graph &graph, overlap::DiscLayout &discs)
    : discs_(discs), components_(graph) {}

std::vector<unsigned> ComponentPacker::piecesLargestFirst() const {
  std::vector<unsigned> pieces;
  for (unsigned c = 0; c < components_.count(); ++c)
    if (components_.members(c).size() > 1) pieces.push_back(c);
  std::vector<double> perimeter(components_.count(), 0);
  for (unsigned c : pieces) {
    const Extent e = extentOf(discs_, components_.members(c), 0);
    perimeter[c] = e.width + e.height;
  }
  auto key = [&](unsigned c) {
    return std::tuple{-static_cast<double>(components_.members(c).size()), -perimeter[c], c};
  };
  std::sort(pieces.begin(), pieces.end(), [&](unsigned a, unsigned b) { return key(a) < key(b); });
  return pieces;
}

// The side l for which the pieces' boxes W x H hold about a hundred cells
// each: the positive root of (100 k - 1) l^2 - sum(W + H) l - sum(W H) = 0.
double ComponentPacker::cellSide(const std::vector<unsigned> &pieces, double gap) const {
  double sides = 0, areas = 0;
  for (unsigned c : pieces) {
    const Extent e = extentOf(discs_, components_.members(c), gap);
    sides += e.width + e.height;
    areas += e.width * e.height;
  }
  const double a = cellsPerComponent * pieces.size() - 1;
  const double side = (sides + std::sqrt(sides * sides + 4 * a * areas)) / (2 * a);
  return side > 0 && std::isfinite(side) ? side : 1;
}

void ComponentPacker::packPieces(const std::vector<unsigned> &pieces, double gap, double aspect) {
  const double side = cellSide(pieces, gap);
  PolyominoPacker packer(aspect);
  double keepX = 0, keepY = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const std::span<const unsigned> members = components_.members(pieces[k]);
    const Polyomino piece(discs_, members, side, gap);
    const Cell corner = packer.place(piece);
    double dx = corner.column * side - piece.left(), dy = corner.row * side - piece.bottom();
    // The largest component keeps its place; the others move around it.
    if (k == 0) {
      keepX = dx;
      keepY = dy;
    }
    dx -= keepX;
    dy -= keepY;
    for (unsigned v : members) {
      discs_.x[v] = static_cast<float>(discs_.x[v] + dx);
      discs_.y[v] = static_cast<float>(discs_.y[v] + dy);
    }
  }
}

// The distance at which the drawing sets its nodes apart: the median over
// the nodes of `placed` of the distance to the nearest other one (0 for
// fewer than two). The nearest node is a neighbour in the triangulation.
double ComponentPacker::nodeSpacing(const std::vector<unsigned> &placed) const {
  if (placed.size() < 2) return 0;
  std::vector<double> x(placed.size()), y(placed.size());
  for (std::size_t k = 0; k < placed.size(); ++k) {
    x[k] = discs_.x[placed[k]];
    y[k] = discs_.y[placed[k]];
  }
  std::vector<double> nearest(placed.size(), INFINITY);
  for (const auto &[a, b] : overlap::delaunayEdges(x, y)) {
    const double d = std::hypot(x[a] - x[b], y[a] - y[b]);
    nearest[a] = std::min(nearest[a], d);
    nearest[b] = std::min(nearest[b], d);
  }
  // Nodes on one point take part once; the others keep no distance.
  nearest.erase(std::remove(nearest.begin(), nearest.end(), INFINITY), nearest.end());
  if (nearest.empty()) return 0;
  auto middle = nearest.begin() + static_cast<std::ptrdiff_t>(nearest.size() / 2);
  std::nth_element(nearest.begin(), middle, nearest.end());
  return *middle;
}

// What the grid of single nodes holds in each place, about its node: the
// union of the singles' shapes; and its steps. Discs are spaced as the
// drawing spaces its nodes (with at least a quarter of a disc between two),
// on a square grid. Boxes are what the drawing keeps apart, so their grid's
// steps are the largest box's sides with a quarter of each between two:
// label boxes, wide and low, then lie in rows a line apart, their nodes in
// columns (and a label a quarter too long for its box still clears the
// next). Alone, the singles are one gap apart.
ComponentPacker::GridCell ComponentPacker::gridCell(const std::vector<unsigned> &singles,
                                                    const std::vector<unsigned> &placed,
                                                    double gap) const {
  GridCell cell{{INFINITY, INFINITY, -INFINITY, -INFINITY}, 0, 0};
  for (unsigned v : singles) {
    const Footprint shape = Polyomino::around(discs_, v, 0);
    cell.shape.left = std::min(cell.shape.left, shape.left);
    cell.shape.bottom = std::min(cell.shape.bottom, shape.bottom);
    cell.shape.right = std::max(cell.shape.right, shape.right);
    cell.shape.top = std::max(cell.shape.top, shape.top);
  }
  const double width = cell.shape.right - cell.shape.left;
  const double height = cell.shape.top - cell.shape.bottom;
  if (!discs_.boxes()) {
    cell.pitchX = placed.empty() ? gap + width : std::max(nodeSpacing(placed), 1.25 * width);
    cell.pitchY = cell.pitchX;
  } else {
    cell.pitchX = placed.empty() ? gap + width : 1.25 * width;
    cell.pitchY = placed.empty() ? gap + height : 1.25 * height;
  }
  for (double *pitch : {&cell.pitchX, &cell.pitchY})
    if (!(*pitch > 0)) *pitch = gap > 0 ? gap : 1;
  return cell;
}

// Single nodes in rows under the pieces or in columns to their right, in id
// order, on the grid of gridCell; alone, centred where they were.
void ComponentPacker::gridSingles(const std::vector<unsigned> &pieces, double gap, double aspect) {
  std::vector<unsigned> singles;
  for (unsigned c = 0; c < components_.count(); ++c)
    if (components_.members(c).size() == 1) singles.push_back(components_.members(c)[0]);
  if (singles.empty()) return;
  std::vector<unsigned> placed;
  for (unsigned c : pieces)
    placed.insert(placed.end(), components_.members(c).begin(), components_.members(c).end());
  const GridCell cell = gridCell(singles, placed, gap);
  const double count = static_cast<double>(singles.size());
  // Places on the grid's rows per place on its columns, for a block as
  // long as it is high.
  const double squareness = cell.pitchY / cell.pitchX;
  const Extent box = extentOf(discs_, placed.empty() ? singles : placed, 0);

  unsigned columns;
  bool below = true;
  if (placed.empty()) {
    columns = static_cast<unsigned>(std::ceil(std::sqrt(count * aspect * squareness)));
  } else {
    // A square block below the drawing or to its right (narrower or lower
    // where the drawing is smaller than that), whichever keeps the shape
    // nearer aspect.
    const unsigned sideColumns = static_cast<unsigned>(std::ceil(std::sqrt(count * squareness)));
    const unsigned sideRows = static_cast<unsigned>(std::ceil(std::sqrt(count / squareness)));
    const unsigned wide = std::max(1u, static_cast<unsigned>(box.width / cell.pitchX) + 1);
    const unsigned tall = std::max(1u, static_cast<unsigned>(box.height / cell.pitchY) + 1);
    const unsigned belowColumns = std::min(wide, sideColumns);
    const unsigned belowRows = static_cast<unsigned>(std::ceil(count / belowColumns));
    const unsigned rightRows = std::min(tall, sideRows);
    const unsigned rightColumns = static_cast<unsigned>(std::ceil(count / rightRows));
    const double belowHeight = box.height + gap + belowRows * cell.pitchY;
    const double rightWidth = box.width + gap + rightColumns * cell.pitchX;
    const double belowCost = std::max(box.width / aspect, belowHeight);
    const double rightCost = std::max(rightWidth / aspect, box.height);
    below = belowCost <= rightCost;
    columns = below ? belowColumns : rightColumns;
  }
  columns = std::clamp(columns, 1u, static_cast<unsigned>(singles.size()));
  const unsigned rows = static_cast<unsigned>(std::ceil(count / columns));
  const double gridWidth = (columns - 1) * cell.pitchX, gridHeight = (rows - 1) * cell.pitchY;
  // The middle of a place's shape, from its node.
  const double middleX = (cell.shape.left + cell.shape.right) / 2;
  const double middleY = (cell.shape.bottom + cell.shape.top) / 2;
  double left, top;
  if (placed.empty() || below) {
    left = box.left + box.width / 2 - gridWidth / 2 - middleX;
    top = placed.empty() ? box.bottom + box.height / 2 + gridHeight / 2 - middleY
                         : box.bottom - gap - cell.shape.top;
  } else {
    left = box.left + box.width + gap - cell.shape.left;
    top = box.bottom + box.height / 2 + gridHeight / 2 - middleY;
  }
  for (std::size_t k = 0; k < singles.size(); ++k) {
    const unsigned v = singles[k];
    discs_.x[v] = static_cast<float>(left + static_cast<double>(k % columns) * cell.pitchX);
    discs_.y[v] = static_cast<float>(top - static_cast<double>(k / columns) * cell.pitchY);
  }
}

void ComponentPacker::pack(double gap, double aspect) {
  if (components_.count() <= 1) return;
  const std::vector<unsigned> pieces = piecesLargestFirst();
  if (pieces.size() > 1) packPieces(pieces, gap, aspect);
  gridSingles(pieces, gap, aspect);
}

} // namespace packing
