#pragma once
// The recent moves of a level's descent, which shape its next direction.
#include <array>
#include <cstddef>
#include <vector>

namespace linlog {

/// The last few accepted moves of a descent and the changes of the gradient
/// along them (limited-memory BFGS): from them `direction` turns the
/// gradient into a quasi-Newton direction, which takes the long, collective
/// modes of a layout (a group drawing together, a sheet unbending) in a few
/// steps where a per-node rule crawls. The starting inverse Hessian is the
/// diagonal of the nodes' inverse curvatures.
/// Every sum runs over fixed chunks of nodes added in chunk order, so the
/// result does not depend on the thread count. O(pairs x values) per
/// direction, in 2 x pairs + 1 passes over the values (each pass ends one
/// update and takes the product the next one needs, as threads meet once a
/// pass); the pairs are kept as floats (a direction needs no more).
class DescentHistory {
public:
  /// `values` coordinates of `dim` per node, sums over chunks of `chunkNodes` nodes.
  DescentHistory(std::size_t values, unsigned dim, std::size_t chunkNodes, unsigned pairs);

  void clear() { count_ = 0; }
  std::size_t size() const { return count_; }

  /// Records the accepted move from `from` to `to` with the gradients at
  /// both; a pair along which the energy does not curve upwards is left out
  /// (it would make the direction point uphill). Returns the move's length.
  double record(const std::vector<double> &from, const std::vector<double> &to,
                const std::vector<double> &gradientFrom, const std::vector<double> &gradientTo);

  /// After the whole layout was scaled by `scale`: moves scale with it, and
  /// the gradient's changes (of logarithmic repulsion) by its inverse.
  void rescale(double scale);

  /// `direction` = minus the inverse Hessian estimate times `gradient`;
  /// `inverseCurvature` holds one value per node. Returns gradient . direction,
  /// the slope of the energy along it (negative: downhill).
  double direction(const std::vector<double> &gradient, const std::vector<double> &inverseCurvature,
                   std::vector<double> &direction);

  /// x . y, summed over fixed chunks in order.
  template <class X, class Y> double dot(const X &x, const Y &y);

private:
  /// One pass of `direction`: what it does to each value of the direction.
  struct Update {
    const float *add = nullptr; // adds factor x add[i] when not null
    double factor = 0;
    const double *scale = nullptr; // then multiplies by the node's scale[u] when not null
    bool negate = false;           // then changes the sign
  };
  /// to[i] = update(from[i]) for every value; returns the sum of probe[i] x to[i].
  template <class P>
  double updateThenDot(const double *from, const Update &update, const P *probe, double *to);
  /// Runs body(begin, end) -> std::array<double, N> on every chunk of
  /// values in parallel; returns the chunks' sums added in chunk order.
  template <std::size_t N, class Body> std::array<double, N> sumChunks(Body &&body);
  std::size_t slot(std::size_t age) const;

  std::size_t values_;
  unsigned dim_;
  std::size_t chunkValues_;
  std::vector<std::vector<float>> moves_, changes_;
  std::vector<double> inverseProducts_; // 1 / (move . change) of every pair
  std::vector<double> coefficients_;
  std::vector<double> chunkSums_;
  std::size_t newest_ = 0, count_ = 0;
};

} // namespace linlog
