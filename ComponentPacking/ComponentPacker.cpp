#include "ComponentPacker.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "PolyominoPacker.h"

namespace packing {

namespace {

// Cells per component the cell side aims at (the paper's constant).
constexpr double cellsPerComponent = 100;

struct Extent {
  double left, bottom, width, height;
};

Extent extentOf(const overlap::DiscLayout &discs, const std::vector<unsigned> &members,
                double gap) {
  Extent e{};
  Polyomino::extent(discs, members, gap, e.left, e.bottom, e.width, e.height);
  return e;
}

} // namespace

ComponentPacker::ComponentPacker(const vlt::Graph &graph, overlap::DiscLayout &discs)
    : graph_(graph), discs_(discs), components_(graph) {}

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
    const std::vector<unsigned> &members = components_.members(pieces[k]);
    const Polyomino piece(graph_, discs_, members, side, gap);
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

// Single nodes in rows under the pieces or in columns to their right, in id
// order, one pitch apart: the gap plus the widest single disc.
void ComponentPacker::gridSingles(const std::vector<unsigned> &pieces, double gap, double aspect) {
  std::vector<unsigned> singles;
  double widest = 0;
  for (unsigned c = 0; c < components_.count(); ++c)
    if (components_.members(c).size() == 1) {
      singles.push_back(components_.members(c)[0]);
      widest = std::max(widest, 2 * discs_.radius[singles.back()]);
    }
  if (singles.empty()) return;
  const double pitch = gap + widest > 0 ? gap + widest : 1;
  const double count = static_cast<double>(singles.size());
  std::vector<unsigned> placed;
  for (unsigned c : pieces)
    placed.insert(placed.end(), components_.members(c).begin(), components_.members(c).end());
  Extent box{0, 0, 0, 0};
  if (!placed.empty()) box = extentOf(discs_, placed, 0);
  else box = extentOf(discs_, singles, 0);

  unsigned columns;
  bool below = true;
  if (placed.empty()) {
    columns = static_cast<unsigned>(std::ceil(std::sqrt(count * aspect)));
  } else {
    // Rows as wide as the drawing, or columns as tall: the shape nearer aspect.
    const unsigned wide = std::max(1u, static_cast<unsigned>(box.width / pitch) + 1);
    const unsigned tall = std::max(1u, static_cast<unsigned>(box.height / pitch) + 1);
    const double belowHeight = box.height + gap + std::ceil(count / wide) * pitch;
    const double rightWidth = box.width + gap + std::ceil(count / tall) * pitch;
    const double belowCost = std::max(box.width / aspect, belowHeight);
    const double rightCost = std::max(rightWidth / aspect, box.height);
    below = belowCost <= rightCost;
    columns = below ? std::min<unsigned>(wide, singles.size())
                    : static_cast<unsigned>(std::ceil(count / tall));
  }
  columns = std::clamp(columns, 1u, static_cast<unsigned>(singles.size()));
  const unsigned rows = static_cast<unsigned>(std::ceil(count / columns));
  const double gridWidth = (columns - 1) * pitch, gridHeight = (rows - 1) * pitch;
  const double half = widest / 2;
  double left, top;
  if (placed.empty()) {
    left = box.left + box.width / 2 - gridWidth / 2;
    top = box.bottom + box.height / 2 + gridHeight / 2;
  } else if (below) {
    left = box.left + box.width / 2 - gridWidth / 2;
    top = box.bottom - gap - half;
  } else {
    left = box.left + box.width + gap + half;
    top = box.bottom + box.height / 2 + gridHeight / 2;
  }
  for (std::size_t k = 0; k < singles.size(); ++k) {
    const unsigned v = singles[k];
    discs_.x[v] = static_cast<float>(left + static_cast<double>(k % columns) * pitch);
    discs_.y[v] = static_cast<float>(top - static_cast<double>(k / columns) * pitch);
  }
}

void ComponentPacker::pack(double gap, double aspect) {
  if (components_.count() <= 1) return;
  const std::vector<unsigned> pieces = piecesLargestFirst();
  if (pieces.size() > 1) packPieces(pieces, gap, aspect);
  gridSingles(pieces, gap, aspect);
}

} // namespace packing
