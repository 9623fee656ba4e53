#pragma once
// A position in layout space: three floats x, y, z.
#include <velto/Vector.h>

namespace vlt {

/// Node positions, barycentres and boxes; unused third coordinate is 0 in 2D.
class Coord : public Vector<float, 3> {
public:
  constexpr Coord(float x = 0, float y = 0, float z = 0) {
    (*this)[0] = x;
    (*this)[1] = y;
    (*this)[2] = z;
  }
  constexpr Coord(const Vector<float, 3> &v) : Vector<float, 3>(v) {}
  constexpr float x() const { return (*this)[0]; }
  constexpr float y() const { return (*this)[1]; }
  constexpr float z() const { return (*this)[2]; }
};

} // namespace vlt
