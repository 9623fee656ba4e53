#include "DescentHistory.h"

#include <algorithm>
#include <cmath>
#include <tbb/parallel_for.h>

namespace linlog {

namespace {

std::size_t chunkCount(std::size_t items, std::size_t size) { return (items + size - 1) / size; }

} // namespace

DescentHistory::DescentHistory(std::size_t values, unsigned dim, std::size_t chunkNodes,
                               unsigned pairs)
    : values_(values), dim_(dim), chunkValues_(std::max<std::size_t>(1, chunkNodes) * dim),
      moves_(pairs), changes_(pairs), inverseProducts_(pairs, 0.0), coefficients_(pairs, 0.0) {}

std::size_t DescentHistory::slot(std::size_t age) const {
  return (newest_ + moves_.size() - age) % moves_.size();
}

template <std::size_t N, class Body> std::array<double, N> DescentHistory::sumChunks(Body &&body) {
  const std::size_t chunks = chunkCount(values_, chunkValues_);
  chunkSums_.resize(N * chunks);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    const std::array<double, N> sums =
        body(c * chunkValues_, std::min(values_, (c + 1) * chunkValues_));
    std::copy(sums.begin(), sums.end(), &chunkSums_[N * c]);
  });
  std::array<double, N> total{};
  for (std::size_t c = 0; c < chunks; ++c)
    for (std::size_t k = 0; k < N; ++k) total[k] += chunkSums_[N * c + k];
  return total;
}

template <class X, class Y> double DescentHistory::dot(const X &x, const Y &y) {
  return sumChunks<1>([&](std::size_t begin, std::size_t end) {
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += double(x[i]) * double(y[i]);
    return std::array<double, 1>{sum};
  })[0];
}

template <class P>
double DescentHistory::updateThenDot(const double *from, const Update &update, const P *probe,
                                     double *to) {
  const unsigned dim = dim_;
  return sumChunks<1>([&](std::size_t begin, std::size_t end) {
    // Chunks hold whole nodes: the node of a value is counted, not divided out.
    double sum = 0;
    for (std::size_t i = begin, u = begin / dim; i < end; ++u)
      for (unsigned k = 0; k < dim; ++k, ++i) {
        double v = from[i];
        if (update.add != nullptr) v += update.factor * double(update.add[i]);
        if (update.scale != nullptr) v *= update.scale[u];
        if (update.negate) v = -v;
        to[i] = v;
        sum += double(probe[i]) * v;
      }
    return std::array<double, 1>{sum};
  })[0];
}

double DescentHistory::record(const std::vector<double> &from, const std::vector<double> &to,
                              const std::vector<double> &gradientFrom,
                              const std::vector<double> &gradientTo) {
  if (moves_.empty()) return 0;
  const std::size_t at = count_ == 0 ? 0 : (newest_ + 1) % moves_.size();
  std::vector<float> &move = moves_[at], &change = changes_[at];
  move.resize(values_);
  change.resize(values_);
  // One pass writes the pair and takes its three products.
  const std::array<double, 3> sums = sumChunks<3>([&](std::size_t begin, std::size_t end) {
    double product = 0, moveSquares = 0, changeSquares = 0;
    for (std::size_t i = begin; i < end; ++i) {
      move[i] = static_cast<float>(to[i] - from[i]);
      change[i] = static_cast<float>(gradientTo[i] - gradientFrom[i]);
      product += double(move[i]) * double(change[i]);
      moveSquares += double(move[i]) * double(move[i]);
      changeSquares += double(change[i]) * double(change[i]);
    }
    return std::array<double, 3>{product, moveSquares, changeSquares};
  });
  const double product = sums[0];
  const double length = std::sqrt(sums[1]);
  // Only a pair along which the energy curves upwards, clearly beyond the
  // rounding of its floats, keeps the estimate positive definite.
  if (product > 1e-10 * length * std::sqrt(sums[2]) && std::isfinite(product)) {
    inverseProducts_[at] = 1 / product;
    newest_ = at;
    count_ = std::min(count_ + 1, moves_.size());
  } else if (count_ == moves_.size()) {
    // The slot held the oldest pair, now overwritten.
    --count_;
  }
  return length;
}

void DescentHistory::rescale(double scale) {
  tbb::parallel_for(std::size_t{0}, chunkCount(values_, chunkValues_), [&](std::size_t c) {
    const std::size_t end = std::min(values_, (c + 1) * chunkValues_);
    for (std::size_t age = 0; age < count_; ++age) {
      float *move = moves_[slot(age)].data(), *change = changes_[slot(age)].data();
      for (std::size_t i = c * chunkValues_; i < end; ++i) {
        move[i] = static_cast<float>(move[i] * scale);
        change[i] = static_cast<float>(change[i] / scale);
      }
    }
  });
}

double DescentHistory::direction(const std::vector<double> &gradient,
                                 const std::vector<double> &inverseCurvature,
                                 std::vector<double> &direction) {
  // The two loops of limited-memory BFGS, newest pair first, then back;
  // each pass finishes the previous update and takes the next product.
  direction.resize(values_);
  double *q = direction.data();
  const double *from = gradient.data();
  Update update;
  for (std::size_t age = 0; age < count_; ++age) {
    const std::size_t k = slot(age);
    coefficients_[k] = inverseProducts_[k] * updateThenDot(from, update, moves_[k].data(), q);
    from = q;
    update.add = changes_[k].data();
    update.factor = -coefficients_[k];
  }
  // The nodes' own curvatures start the estimate; scaling them by the
  // newest pair's mean curvature (the textbook start) measured worse: it
  // lets the stiffest nodes set every node's step.
  update.scale = inverseCurvature.data();
  for (std::size_t age = count_; age-- > 0;) {
    const std::size_t k = slot(age);
    const double back = inverseProducts_[k] * updateThenDot(from, update, changes_[k].data(), q);
    from = q;
    update = Update();
    update.add = moves_[k].data();
    update.factor = coefficients_[k] - back;
  }
  update.negate = true;
  return updateThenDot(from, update, gradient.data(), q);
}

template double DescentHistory::dot(const std::vector<double> &, const std::vector<double> &);

} // namespace linlog
