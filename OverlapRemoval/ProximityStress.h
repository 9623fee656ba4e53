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
  /// Takes the proximity graph that the next steps adjust. O(m).
  void setEdges(const std::vector<NodePair> &edges);
  /// Moves the movable discs of `discs` one step towards lengths `targets`
  /// of the edges, weighted by `emphasis` (both in the order of the edges
  /// given last), and rounds them to stored floats.
  void step(DiscLayout &discs, const std::vector<double> &targets,
            const std::vector<double> &emphasis);

private:
  /// Per row, the edges at its disc in the order of the edge list, so that
  /// rows are summed in parallel and in that order on any thread count; the
  /// off-diagonal entries of a row are those whose other end is movable.
  struct Incidence {
    std::vector<std::size_t> start, matrixStart;
    std::vector<unsigned> edge, other; ///< per entry: edge index, the other end's node
    std::vector<double> sign;          ///< per entry: +1 when the row's disc is the edge's first
    std::vector<int> column;           ///< per off-diagonal entry: the other end's row
  };
  /// The system of one step: off-diagonal values in the rows of the
  /// incidence, the diagonal apart, a right-hand side per axis.
  struct System {
    std::vector<double> value, diagonal, bx, by, x0, y0;
  };
  /// The conjugate gradients' vectors, kept from step to step.
  struct Sweeps {
    std::vector<double> start, move, residual, direction, product;
  };
  void assemble(const DiscLayout &discs, const std::vector<double> &targets,
                const std::vector<double> &emphasis);
  /// Leaves the move of every row in the sweeps' `move`.
  void solve();

  std::vector<int> unknown_;       ///< per node, its row in the system; -1 when fixed
  std::vector<unsigned> nodeOfRow_; ///< per row, its node
  int unknowns_ = 0;
  std::vector<NodePair> edges_;
  Incidence incidence_;
  System system_;
  Sweeps sweeps_;
  std::vector<double> weight_, pushX_, pushY_; ///< per edge, in each step
};

} // namespace overlap
