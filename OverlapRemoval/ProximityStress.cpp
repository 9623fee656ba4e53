#include "ProximityStress.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#include <cmath>
#include <tbb/parallel_invoke.h>

namespace overlap {

namespace {

// The pull towards the current place, as a share of a row's weight: small
// enough not to slow the expansion, large enough to make the system definite.
constexpr double anchorShare = 1e-3;
// A step need not be solved exactly: the next one starts from it.
constexpr int maxGradientIterations = 30;
constexpr double gradientTolerance = 1e-4;

using Matrix = Eigen::SparseMatrix<double>;
using Solver = Eigen::ConjugateGradient<Matrix, Eigen::Lower | Eigen::Upper>;

} // namespace

ProximityStress::ProximityStress(const DiscLayout &discs) : unknown_(discs.size(), -1) {
  for (unsigned i = 0; i < discs.size(); ++i)
    if (!discs.fixed[i]) unknown_[i] = unknowns_++;
}

void ProximityStress::step(DiscLayout &discs, const std::vector<NodePair> &edges,
                           const std::vector<double> &targets,
                           const std::vector<double> &emphasis) const {
  if (unknowns_ == 0) return;
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(2 * edges.size() + unknowns_);
  Eigen::VectorXd diagonal = Eigen::VectorXd::Zero(unknowns_);
  Eigen::VectorXd bx = Eigen::VectorXd::Zero(unknowns_), by = Eigen::VectorXd::Zero(unknowns_);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const auto [i, j] = edges[k];
    const int ri = unknown_[i], rj = unknown_[j];
    if (ri < 0 && rj < 0) continue;
    const double w = emphasis[k] / (targets[k] * targets[k]);
    double ux, uy, len;
    discs.direction(i, j, ux, uy, len);
    // The majorizing term pulls i and j to distance t_ij along their line.
    const double push = w * targets[k];
    if (ri >= 0) {
      diagonal[ri] += w;
      bx[ri] += push * ux;
      by[ri] += push * uy;
      if (rj < 0) {
        bx[ri] += w * discs.x[j];
        by[ri] += w * discs.y[j];
      }
    }
    if (rj >= 0) {
      diagonal[rj] += w;
      bx[rj] -= push * ux;
      by[rj] -= push * uy;
      if (ri < 0) {
        bx[rj] += w * discs.x[i];
        by[rj] += w * discs.y[i];
      }
    }
    if (ri >= 0 && rj >= 0) {
      entries.emplace_back(ri, rj, -w);
      entries.emplace_back(rj, ri, -w);
    }
  }
  Eigen::VectorXd x0(unknowns_), y0(unknowns_);
  for (unsigned i = 0; i < discs.size(); ++i) {
    const int r = unknown_[i];
    if (r < 0) continue;
    x0[r] = discs.x[i];
    y0[r] = discs.y[i];
    // A disc without edges keeps its place: its row is the pull alone.
    const double anchor = diagonal[r] > 0 ? anchorShare * diagonal[r] : 1;
    entries.emplace_back(r, r, diagonal[r] + anchor);
    bx[r] += anchor * x0[r];
    by[r] += anchor * y0[r];
  }
  Matrix laplacian(unknowns_, unknowns_);
  laplacian.setFromTriplets(entries.begin(), entries.end());
  // Solved for the move from the current place, so that the tolerance is
  // relative to what is left to do, not to the size of the coordinates.
  Eigen::VectorXd nx, ny;
  auto solve = [&](const Eigen::VectorXd &b, const Eigen::VectorXd &now, Eigen::VectorXd &out) {
    Solver solver;
    solver.setMaxIterations(maxGradientIterations);
    solver.setTolerance(gradientTolerance);
    solver.compute(laplacian);
    const Eigen::VectorXd residual = b - laplacian * now;
    out = now + solver.solve(residual);
  };
  tbb::parallel_invoke([&] { solve(bx, x0, nx); }, [&] { solve(by, y0, ny); });
  for (unsigned i = 0; i < discs.size(); ++i) {
    const int r = unknown_[i];
    if (r < 0 || !std::isfinite(nx[r]) || !std::isfinite(ny[r])) continue;
    discs.x[i] = static_cast<float>(nx[r]);
    discs.y[i] = static_cast<float>(ny[r]);
  }
}

} // namespace overlap
