#pragma once
// Colours for categories that a reader can tell apart, up to forty of them.
#include <array>
#include <cstddef>
#include <vector>

#include "Rgb.h"

/// Tableau 10's colours without its grey (the palette most plotting tools
/// start with), then colours chosen greedily from the sRGB cube (steps of
/// 1/15 on each channel): each new one is the candidate farthest, in OKLab
/// (Ottosson 2020, a perceptual space whose distances follow seen
/// differences), from every colour chosen so far, from white and from the
/// greys that mean "other" and "no value". Candidates are held to OKLab
/// lightness 0.45 to 0.85, so that discs show on white and stay apart from
/// the label ink. Made once, on first use, in about 10 ms.
class CategoryPalette {
public:
  static constexpr std::size_t SIZE = 40;
  static constexpr Rgb OTHER = {0x7f / 255.0, 0x7f / 255.0, 0x7f / 255.0};
  static constexpr Rgb MISSING = {0xc7 / 255.0, 0xc7 / 255.0, 0xc7 / 255.0};

  /// The SIZE colours, Tableau's first.
  static const std::vector<Rgb> &colours();
  /// OKLab lightness, a and b of an sRGB colour.
  static std::array<double, 3> oklab(const Rgb &colour);
  /// Euclidean distance in OKLab.
  static double distance(const Rgb &a, const Rgb &b);
};
