/*
 * Builds the palette on the first call of colours() and measures colour differences in OKLab.
 * generate() keeps, for every grid candidate, the squared distance to its closest taken colour, so
 * each pick needs just one pass to update them.
 */
#include "CategoryPalette.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Splits 0xRRGGBB into channels from 0 to 1: 0xff7f0e becomes about 1, 0.498 and 0.055.
constexpr Rgb hex(unsigned rgb) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

constexpr std::array TABLEAU = {hex(0x1f77b4), hex(0xff7f0e), hex(0x2ca02c),
                                hex(0xd62728), hex(0x9467bd), hex(0x8c564b),
                                hex(0xe377c2), hex(0xbcbd22), hex(0x17becf)};
// Fifteen steps make 16 levels a channel, so 4096 grid colours before the lightness limits apply.
constexpr int STEPS = 15;
constexpr double LIGHTEST = 0.85, DARKEST = 0.45;

// Undoes the sRGB transfer curve, which is a straight line near black and a power above it; the
// OKLab matrices expect linear light.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

std::vector<Rgb> generate() {
  std::vector<Rgb> chosen(TABLEAU.begin(), TABLEAU.end());
  std::vector<std::array<double, 3>> taken;
  // White and the two greys enter `taken` but not `chosen`: they push candidates away without
  // joining the palette.
  for (const Rgb &c : {Rgb{1, 1, 1}, CategoryPalette::OTHER, CategoryPalette::MISSING})
    taken.push_back(CategoryPalette::oklab(c));
  for (const Rgb &c : chosen) taken.push_back(CategoryPalette::oklab(c));
  std::vector<Rgb> candidates;
  std::vector<std::array<double, 3>> lab;
  std::vector<double> nearest; // squared distance of each candidate to the closest taken colour
  for (int r = 0; r <= STEPS; ++r)
    for (int g = 0; g <= STEPS; ++g)
      for (int b = 0; b <= STEPS; ++b) {
        const Rgb c{double(r) / STEPS, double(g) / STEPS, double(b) / STEPS};
        const auto l = CategoryPalette::oklab(c);
        if (l[0] < DARKEST || l[0] > LIGHTEST) continue;
        candidates.push_back(c);
        lab.push_back(l);
        nearest.push_back(std::numeric_limits<double>::infinity());
      }
  // Squares order distances just as the distances themselves do, so no root is needed.
  const auto squared = [](const std::array<double, 3> &p, const std::array<double, 3> &q) {
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
           (p[2] - q[2]) * (p[2] - q[2]);
  };
  for (const auto &t : taken)
    for (std::size_t i = 0; i < lab.size(); ++i)
      nearest[i] = std::min(nearest[i], squared(lab[i], t));
  // Nine colours are there at the start, so this picks 31 more. A picked candidate's own distance
  // falls to 0, so it is not picked again while another candidate lies farther away.
  while (chosen.size() < CategoryPalette::SIZE) {
    // The first of equally far candidates, so that the palette never varies.
    const std::size_t best =
        std::size_t(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
    chosen.push_back(candidates[best]);
    const auto picked = lab[best];
    for (std::size_t i = 0; i < lab.size(); ++i)
      nearest[i] = std::min(nearest[i], squared(lab[i], picked));
  }
  return chosen;
}
} // namespace

const std::vector<Rgb> &CategoryPalette::colours() {
  // A local static is initialised once even when several threads call first, and the returned
  // reference stays valid until the program ends.
  static const std::vector<Rgb> palette = generate();
  return palette;
}

std::array<double, 3> CategoryPalette::oklab(const Rgb &colour) {
  const double r = linear(colour.red), g = linear(colour.green), b = linear(colour.blue);
  // The cube roots are taken between the two matrices, on the cone-like responses, and make equal
  // steps look about equal.
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double CategoryPalette::distance(const Rgb &a, const Rgb &b) {
  const auto p = oklab(a), q = oklab(b);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}
