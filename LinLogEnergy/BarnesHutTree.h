#pragma once
// A Barnes-Hut tree over weighted points, built in parallel and laid out flat.
#include <cstdint>
#include <span>
#include <vector>

#include "RadixSorter.h"

namespace linlog {

/// A quadtree (2D) or octree (3D) over weighted points, for sums of the form
/// "every other point acts on p" in O(log n) per point instead of O(n).
///
/// Points are sorted by their Morton code (2 x 32 or 3 x 21 bits of the
/// bounding cube), so every cell is a run of the sorted points and the cells
/// are stored in depth-first order, each with the index just past its
/// subtree: a walk is a loop over one array, without recursion or a stack.
/// There is no depth limit beyond the codes' resolution: points that share a
/// code (coincident ones among them) end in one leaf, whose points are summed
/// one by one when the leaf is opened. The build is O(n log n) and parallel,
/// and gives the same tree for the same input whatever the thread count.
/// About 150 bytes per point.
///
/// Nearby points share one walk of the tree (`repulsion`): the cells
/// accepted for a group are summed for each member in a tight loop over
/// plain arrays, which costs a fraction of a walk per point.
class BarnesHutTree {
public:
  /// One cell: its weighted centre and total weight, the side of its cube,
  /// its run of sorted points and the index of the next cell outside it.
  struct Cell {
    double centre[3];
    double weight;
    double width;
    std::uint32_t firstPoint;
    std::uint32_t pointCount;
    std::uint32_t next;
    bool leaf;
  };

  /// Builds the tree over positions[i * dim + k] (dim 2 or 3) with weights[i];
  /// points of weight 0 are left out. Runs in the caller's task arena.
  void build(std::span<const double> positions, std::span<const double> weights, unsigned dim);

  /// Calls body(centre, weight) for every cell that the opening test accepts
  /// (width < theta x distance from p to its centre) and for every point of
  /// each opened leaf, in a fixed order. Bodies at distance 0 from p are
  /// reported too: callers decide what a coincident body means.
  template <class Body> void forEachBody(const double *p, double theta, Body &&body) const;

  /// Points of one cell that share a walk in `repulsion`: more of them
  /// walk less often but open more cells.
  static constexpr std::uint32_t groupPoints = 32;

  /// The repulsion on each sorted point i in [begin, end) (order()[i]) by
  /// all the others: out[(i - begin) * (D + 1) + k] = sum_b w_b f(|p - c_b|^2)
  /// (p - c_b)[k] for the axes k < D, and out[(i - begin) * (D + 1) + D] =
  /// sum_b |w_b| f(|p - c_b|^2), with f(s) = s^(exponent / 2 - 1). Nearby
  /// points (at most `groupPoints` of one cell) share one walk: a cell counts
  /// as one body when its width is below theta x its distance from the
  /// group's bounding box, so from every member, and is opened otherwise;
  /// a cell that holds a member is always opened. Bodies at distance 0 (the
  /// point itself, coincident points) add nothing. The bodies of a walk are
  /// summed in a fixed order, so the result depends on the input only. With
  /// logarithmic repulsion (exponent 0) and theta > 0 they are summed in
  /// float, relative to the group's centre: a relative rounding of about
  /// 1e-7, far below the error of taking cells whole; theta 0 (exact) and
  /// other exponents in double. D is the dimension (2 or 3).
  template <unsigned D>
  void repulsion(std::uint32_t begin, std::uint32_t end, double theta, double exponent,
                 double *out) const;

  /// The energy of each sorted point i in [begin, end) with all the others:
  /// out[i - begin] = sum_b w_b F(|p - c_b|), F(x) = ln x for exponent 0 and
  /// x^k / k otherwise, with the grouped walk and opening test of
  /// `repulsion`. Bodies at distance 0 add nothing; the bodies of a walk are
  /// summed in a fixed order. D is the dimension (2 or 3).
  template <unsigned D>
  void energy(std::uint32_t begin, std::uint32_t end, double theta, double exponent,
              double *out) const;

  const std::vector<Cell> &cells() const { return cells_; }
  unsigned dimension() const { return dim_; }
  /// Original index of the i-th point in Morton order.
  const std::vector<std::uint32_t> &order() const { return order_; }

private:
  template <unsigned D>
  void sortByMortonCode(std::span<const double> positions, std::span<const double> weights);
  /// Fills order_, points_, pointWeights_ and splitLevel_ from the sorted codes.
  template <unsigned D>
  void gatherSortedPoints(std::span<const double> positions, std::span<const double> weights);
  /// Collects, for the points [first, last), the cells accepted from the
  /// group's bounding box and the points of the leaves opened, in walk order.
  template <unsigned D, class List>
  void gatherBodies(std::uint32_t first, std::uint32_t last, double theta2, List &bodies) const;
  template <unsigned D, class T>
  void repulsionWith(std::uint32_t begin, std::uint32_t end, double theta, double exponent,
                     double *out) const;
  /// A piece of the parallel build: a cell of many points, built after its
  /// children, or a subtree built by one task.
  struct Part {
    std::uint32_t begin, end;
    unsigned level;
    bool top;
    /// For a top cell, the index of the first part past its subtree.
    std::uint32_t endPart;
  };
  void buildCells();
  void planParts(std::uint32_t begin, std::uint32_t end, unsigned level);
  bool isLeaf(std::uint32_t begin, std::uint32_t end, unsigned level) const;
  Cell cellOf(std::uint32_t begin, std::uint32_t end, unsigned level) const;
  bool startsGroup(std::uint32_t begin, std::uint32_t end, unsigned level) const;
  /// The cells of a subtree, and (unless `grouped`, inside a group) its groups added to `groups`.
  std::uint32_t countCells(std::uint32_t begin, std::uint32_t end, unsigned level, bool grouped,
                           std::uint32_t &groups) const;
  /// Writes a subtree's cells from `at` and its groups' starts at `group`;
  /// returns the index past its cells.
  std::uint32_t writeCells(std::uint32_t begin, std::uint32_t end, unsigned level, std::uint32_t at,
                           bool grouped, std::uint32_t *&group);
  template <class Child>
  void forEachChild(std::uint32_t begin, std::uint32_t end, unsigned level, Child &&child) const;
  void finishCell(std::size_t index);
  template <unsigned D> void finishCellIn(std::size_t index);

  unsigned dim_ = 2;
  unsigned bitsPerAxis_ = 32;
  /// The side of the cells of each level, the root's first.
  double levelWidth_[33] = {};
  std::vector<std::uint32_t> order_; // original index by sorted position
  std::vector<double> points_;       // sorted positions, 3 per point
  std::vector<double> pointWeights_; // sorted weights
  std::vector<Cell> cells_;
  /// Where each group of nearby points starts in sorted order, and the end of the last.
  std::vector<std::uint32_t> groupStart_;
  /// For each sorted point after the first, the level of the smallest cell
  /// that holds it and the point before (bitsPerAxis_ for an equal code):
  /// a cell's children start where it equals the cell's level.
  std::vector<std::uint8_t> splitLevel_;
  std::vector<RadixSorter::Item> keyed_; // the points' codes, sorted
  RadixSorter sorter_;
  std::vector<std::size_t> chunkStart_; // where each chunk's points go in keyed_
  std::vector<Part> parts_;
  std::vector<std::uint32_t> partCell_;  // the first cell of each part, and the end
  std::vector<std::uint32_t> partGroup_; // the first group of each part, and the end
};

template <class Body>
void BarnesHutTree::forEachBody(const double *p, double theta, Body &&body) const {
  const std::uint32_t end = static_cast<std::uint32_t>(cells_.size());
  std::uint32_t i = 0;
  while (i < end) {
    const Cell &cell = cells_[i];
    double d2 = 0;
    for (unsigned k = 0; k < dim_; ++k) {
      const double d = cell.centre[k] - p[k];
      d2 += d * d;
    }
    // width < theta * d, compared squared.
    if (cell.width * cell.width < theta * theta * d2) {
      body(cell.centre, cell.weight);
      i = cell.next;
    } else if (cell.leaf) {
      for (std::uint32_t j = cell.firstPoint; j < cell.firstPoint + cell.pointCount; ++j)
        body(&points_[3 * std::size_t{j}], pointWeights_[j]);
      i = cell.next;
    } else {
      ++i;
    }
  }
}

} // namespace linlog
