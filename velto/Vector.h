/*
 * Supplies inline vector arithmetic in which the binary operators copy their left operand and
 * reuse the compound ones.
 */
#pragma once
// Fixed-size arithmetic vector; Coord is its three-float form.
#include <array>
#include <cmath>
#include <cstddef>

namespace vlt {

/// N values of T with element-wise arithmetic, stored inline.
template <typename T, std::size_t N> class Vector {
public:
  // Value-initialises the array, so numeric elements start at zero.
  constexpr Vector() : v_{} {}

  // Requires i < N; the index is not checked.
  constexpr T &operator[](std::size_t i) { return v_[i]; }
  constexpr const T &operator[](std::size_t i) const { return v_[i]; }
  static constexpr std::size_t size() { return N; }

  constexpr Vector &operator+=(const Vector &o) {
    for (std::size_t i = 0; i < N; ++i) v_[i] += o.v_[i];
    return *this;
  }
  constexpr Vector &operator-=(const Vector &o) {
    for (std::size_t i = 0; i < N; ++i) v_[i] -= o.v_[i];
    return *this;
  }
  // Taking s by value keeps v *= v[0] correct after element 0 changes.
  constexpr Vector &operator*=(T s) {
    for (std::size_t i = 0; i < N; ++i) v_[i] *= s;
    return *this;
  }
  friend constexpr Vector operator+(Vector a, const Vector &b) { return a += b; }
  friend constexpr Vector operator-(Vector a, const Vector &b) { return a -= b; }
  friend constexpr Vector operator*(Vector a, T s) { return a *= s; }
  friend constexpr bool operator==(const Vector &a, const Vector &b) = default;

  /// Euclidean length, summed in double.
  double norm() const {
    // A float element of 1e20 squares to 1e40, which overflows float but fits double.
    double s = 0;
    for (std::size_t i = 0; i < N; ++i) s += double(v_[i]) * double(v_[i]);
    return std::sqrt(s);
  }

private:
  std::array<T, N> v_;
};

} // namespace vlt
