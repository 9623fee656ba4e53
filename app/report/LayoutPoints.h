#pragma once
// Node positions as one flat array of doubles, the form the measures scan.
#include <cstddef>
#include <vector>

#include "LaidOutGraph.h"

/// Positions by host id, `dim` doubles each (x, y and in 3D z): a 3D layout
/// is measured in space, a 2D one in the plane.
struct LayoutPoints {
  unsigned dim = 2;
  std::vector<double> coordinates;

  static LayoutPoints of(const LaidOutGraph &graph);
  std::size_t size() const { return coordinates.size() / dim; }
  const double *at(std::size_t node) const { return coordinates.data() + node * dim; }
  double distance(std::size_t a, std::size_t b) const;
};
