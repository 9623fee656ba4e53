#pragma once
// A colour as the pictures, the page and the text formats write it.
#include <string>

/// A colour with components in [0, 1].
struct Rgb {
  double red, green, blue;
};

/// A component in [0, 1] as a byte 0 .. 255 (rounded; values outside are clamped).
int colourByte(double component);
/// `colour` as "#rrggbb", as SVG, HTML and DOT write colours.
std::string hexText(const Rgb &colour);
