/*
 * Clamps and rounds colour components to bytes, then prints three of them as hex.
 */
#include "Rgb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int colourByte(double component) {
  return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

std::string hexText(const Rgb &colour) {
  // Seven characters and the final null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colourByte(colour.red),
                colourByte(colour.green), colourByte(colour.blue));
  return text;
}
