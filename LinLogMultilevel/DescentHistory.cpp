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

template <class X, class Y> double DescentHistory::dot(const X &x, const Y &y) {
  const std::size_t chunks = chunkCount(values_, chunkValues_);
  chunkSums_.assign(chunks, 0.0);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    const std::size_t end = std::min(values_, (c + 1) * chunkValues_);
    double sum = 0;
    for (std::size_t i = c * chunkValues_; i < end; ++i) sum += double(x[i]) * double(y[i]);
    chunkSums_[c] = sum;
  });
  double total = 0;
  for (double s : chunkSums_) total += s;
  return total;
}

template <class X, class Y> void DescentHistory::addScaled(X &x, double factor, const Y &y) {
  tbb::parallel_for(std::size_t{0}, chunkCount(values_, chunkValues_), [&](std::size_t c) {
    const std::size_t end = std::min(values_, (c + 1) * chunkValues_);
    for (std::size_t i = c * chunkValues_; i < end; ++i) x[i] += factor * double(y[i]);
  });
}

double DescentHistory::record(const std::vector<double> &from, const std::vector<double> &to,
                              const std::vector<double> &gradientFrom,
                              const std::vector<double> &gradientTo) {
  if (moves_.empty()) return 0;
  const std::size_t at = count_ == 0 ? 0 : (newest_ + 1) % moves_.size();
  std::vector<float> &move = moves_[at], &change = changes_[at];
  move.resize(values_);
  change.resize(values_);
  tbb::parallel_for(std::size_t{0}, chunkCount(values_, chunkValues_), [&](std::size_t c) {
    const std::size_t end = std::min(values_, (c + 1) * chunkValues_);
    for (std::size_t i = c * chunkValues_; i < end; ++i) {
      move[i] = static_cast<float>(to[i] - from[i]);
      change[i] = static_cast<float>(gradientTo[i] - gradientFrom[i]);
    }
  });
  const double product = dot(move, change);
  const double length = std::sqrt(dot(move, move));
  // Only a pair along which the energy curves upwards, clearly beyond the
  // rounding of its floats, keeps the estimate positive definite.
  if (product > 1e-10 * length * std::sqrt(dot(change, change)) && std::isfinite(product)) {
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
  for (std::size_t age = 0; age < count_; ++age) {
    std::vector<float> &move = moves_[slot(age)], &change = changes_[slot(age)];
    tbb::parallel_for(std::size_t{0}, chunkCount(values_, chunkValues_), [&](std::size_t c) {
      const std::size_t end = std::min(values_, (c + 1) * chunkValues_);
      for (std::size_t i = c * chunkValues_; i < end; ++i) {
        move[i] = static_cast<float>(move[i] * scale);
        change[i] = static_cast<float>(change[i] / scale);
      }
    });
  }
}

void DescentHistory::direction(const std::vector<double> &gradient,
                               const std::vector<double> &inverseCurvature,
                               std::vector<double> &direction) {
  // The two loops of limited-memory BFGS, newest pair first, then back.
  std::vector<double> &q = direction;
  q = gradient;
  for (std::size_t age = 0; age < count_; ++age) {
    const std::size_t k = slot(age);
    coefficients_[k] = inverseProducts_[k] * dot(moves_[k], q);
    addScaled(q, -coefficients_[k], changes_[k]);
  }
  // The nodes' own curvatures start the estimate; scaling them by the
  // newest pair's mean curvature (the textbook start) measured worse: it
  // lets the stiffest nodes set every node's step.
  tbb::parallel_for(std::size_t{0}, chunkCount(values_, chunkValues_), [&](std::size_t c) {
    const std::size_t end = std::min(values_, (c + 1) * chunkValues_);
    for (std::size_t i = c * chunkValues_; i < end; ++i) q[i] *= inverseCurvature[i / dim_];
  });
  for (std::size_t age = count_; age-- > 0;) {
    const std::size_t k = slot(age);
    const double back = inverseProducts_[k] * dot(changes_[k], q);
    addScaled(q, coefficients_[k] - back, moves_[k]);
  }
  tbb::parallel_for(std::size_t{0}, chunkCount(values_, chunkValues_), [&](std::size_t c) {
    const std::size_t end = std::min(values_, (c + 1) * chunkValues_);
    for (std::size_t i = c * chunkValues_; i < end; ++i) q[i] = -q[i];
  });
}

template double DescentHistory::dot(const std::vector<double> &, const std::vector<double> &);

} // namespace linlog
