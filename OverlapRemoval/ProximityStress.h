#pragma once
// One step of stress majorization on a proximity graph: the discs move
// towards the lengths asked of the graph's edges, fixed discs stay.
#include <vector>

#include "DiscLayout.h"
#include "OverlapScan.h"

namespace overlap {

/// The stress sum over edges {i,j} of w_ij (|x_i - x_j| - t_ij)^2 with
/// w_ij = e_ij / t_ij^2 (e_ij an emphasis per edge), majorized once around the current positions and
/// minimized for the movable discs: one sparse, symmetric positive definite
/// system per axis (the graph Laplacian plus a light pull towards the current
/// place that fixes the free translation), solved by Eigen's conjugate
/// gradients, both axes at once. O(m) per gradient iteration for m edges.
class ProximityStress {
public:
  explicit ProximityStress(const DiscLayout &discs);
  /// Moves the movable discs of `discs` one step towards lengths `targets`
  /// of `edges`, weighted by `emphasis` (both in the order of `edges`), and
  /// rounds them to stored floats.
  void step(DiscLayout &discs, const std::vector<NodePair> &edges,
            const std::vector<double> &targets, const std::vector<double> &emphasis) const;

private:
  std::vector<int> unknown_; ///< per node, its row in the system; -1 when fixed
  int unknowns_ = 0;
};

} // namespace overlap
