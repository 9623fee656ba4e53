#pragma once
// Where the labels of a picture go so that none covers another or a node.
#include <cstdint>
#include <optional>
#include <vector>

#include "PictureFrame.h"

/// Greedy label placement on a uniform grid. Every node disc is an obstacle
/// from the start; each label, offered in priority order, takes the first of
/// eight positions around its node (right, left, above, below, then the four
/// corners, a cartographer's order of preference), tried at the given gap
/// from the disc and then one label height further out, whose box stays inside the
/// bounds and touches no disc, no box kept clear and no label placed before;
/// a label with no free position is left out. Boxes are padded by `padding`
/// on every side. About O(k) grid cells and O(d) tests per candidate, for
/// the discs and labels d in the cells it covers.
class LabelPlacement {
public:
  struct Disc {
    double x, y, radius;
  };
  /// A label's size around the start of its baseline.
  struct Extent {
    double width, ascent, descent;
  };
  /// The start of a placed label's baseline.
  struct Point {
    double x, y;
  };

  /// `discs` by node, in picture units; `cell` is the grid's cell side (a
  /// few label heights suits).
  LabelPlacement(std::vector<Disc> discs, const Box &bounds, double padding, double cell);
  /// No label will cover `box` (a legend).
  void keepClear(const Box &box);
  /// Places the label of `node` at the first free position, `gap` away from
  /// its disc; none when every position is taken.
  std::optional<Point> place(std::size_t node, const Extent &extent, double gap);

private:
  std::optional<Point> placeAt(std::size_t node, const Extent &extent, double gap);
  bool isFree(const Box &box, std::size_t node) const;
  void insert(const Box &box, std::uint32_t item);
  /// Cell range covered by `box`, clamped to the grid.
  void cellsOf(const Box &box, int &x0, int &y0, int &x1, int &y1) const;

  std::vector<Disc> discs_;
  std::vector<Box> boxes_; ///< placed labels and boxes kept clear, padded
  Box bounds_;
  double padding_, cell_;
  int columns_, rows_;
  /// Items by cell: an item below discs_.size() is a disc, the rest index boxes_.
  std::vector<std::vector<std::uint32_t>> cells_;
};
