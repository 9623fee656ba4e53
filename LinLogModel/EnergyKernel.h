#pragma once
// The kernel F_k of the LinLog energy: x^k / k, and ln x for k = 0.
#include <cmath>

namespace linlog {

/// F_k(x) = x^k / k, and ln x for an exponent of exactly 0: the energy of an
/// edge (k the attraction exponent) and of a pair (k the repulsion exponent)
/// at distance x.
inline double energyKernel(double x, double k) { return k == 0 ? std::log(x) : std::pow(x, k) / k; }

/// F_0 with its exponent test taken out of a loop.
struct LogKernel {
  double operator()(double x) const { return std::log(x); }
};

/// F_k for k != 0 with its exponent test taken out of a loop.
struct PowerKernel {
  double k;
  double operator()(double x) const { return std::pow(x, k) / k; }
};

/// Runs `body` with the kernel of `exponent`, its exponent test made once;
/// each kernel gives exactly energyKernel(x, exponent).
template <class Body> inline auto withKernel(double exponent, Body &&body) {
  return exponent == 0 ? body(LogKernel{}) : body(PowerKernel{exponent});
}

} // namespace linlog
