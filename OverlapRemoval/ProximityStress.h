#pragma once
// One step of stress majorization on a proximity graph: the discs move
// towards the lengths asked of the graph's edges, fixed discs stay.
#include <vector>

#include "DiscLayout.h"
#include "OverlapScan.h"

namespace overlap {

/// The stress sum over edges {i,j} of w_ij (|x_i - x_j| - t_ij)^2 with
/// w_ij = e_ij / t_ij^2 (e_ij an emphasis per edge), majorized once around
/// the current positions and minimized for the movable discs: one sparse,
/// symmetric positive definite system per axis (the graph Laplacian plus a
/// light pull towards the current place that fixes the free translation),
/// solved by conjugate gradients with a diagonal preconditioner, both axes
/// in the same sweeps. The rows are split over the threads of the calling
/// arena and every sum is taken over fixed chunks of rows, added in chunk
/// order, so the step is the same for any thread count (Eigen's solvers
/// multiply on one thread unless OpenMP, process-wide, runs them). O(m) per
/// gradient iteration for m edges.
class ProximityStress {
public:
  explicit ProximityStress(const DiscLayout &discs);
  /// Moves the movable discs of `discs` one step towards lengths `targets`
  /// of `edges`, weighted by `emphasis` (both in the order of `edges`), and
  /// rounds them to stored floats.
  void step(DiscLayout &discs, const std::vector<NodePair> &edges,
            const std::vector<double> &targets, const std::vector<double> &emphasis) const;

private:
  /// The system of one step in compressed rows: off-diagonal entries per
  /// row, the diagonal apart, a right-hand side per axis.
  struct System {
    std::vector<std::size_t> rowStart;
    std::vector<int> column;
    std::vector<double> value, diagonal, bx, by, x0, y0;
  };
  void assemble(const DiscLayout &discs, const std::vector<NodePair> &edges,
                const std::vector<double> &targets, const std::vector<double> &emphasis,
                System &system) const;
  static void solve(const System &system, std::vector<double> &x, std::vector<double> &y);

  std::vector<int> unknown_; ///< per node, its row in the system; -1 when fixed
  int unknowns_ = 0;
};

} // namespace overlap
