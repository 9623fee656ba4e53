/*
 * Sorts discs into bands of rows by index, then paints the bands in parallel. rowsOf() decides
 * which bands a disc belongs to, both when counting and when filling, so the two passes must
 * agree; drawInRows() then paints only the part of a disc inside one band.
 */
#include "DiscRaster.h"

#include <algorithm>
#include <cmath>
#include <tbb/parallel_for.h>

namespace {
constexpr int BAND_ROWS = 8;

/// `under` with `over` laid on at opacity `a`, channel by channel.
std::uint32_t mix(std::uint32_t under, std::uint32_t over, float a) {
  // The top byte of the pixel is kept. A channel going from 0 to 255 at opacity 0.5 gives 127.5,
  // rounded to 128.
  std::uint32_t result = under & 0xff000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float u = float((under >> shift) & 0xff), o = float((over >> shift) & 0xff);
    result |= std::uint32_t(std::lround(u + (o - u) * a)) << shift;
  }
  return result;
}

/// The rows a disc covers, its outer edge and half a pixel of smoothing included.
void rowsOf(const DiscRaster::Disc &d, int height, int &first, int &last) {
  const float reach = d.radius + d.rim / 2 + 1;
  // A disc wholly outside the image ends with first > last, which callers treat as no rows.
  first = std::max(0, int(std::floor(d.y - reach)));
  last = std::min(height - 1, int(std::floor(d.y + reach)));
}

void drawInRows(const DiscRaster::Disc &d, int rowFrom, int rowTo, unsigned char *pixels, int width,
                int stride) {
  // Radius 5 with rim 2 gives outer 6 and inner 4, the ring lying half on each side of the radius.
  const float outer = d.radius + d.rim / 2, inner = d.rim > 0 ? d.radius - d.rim / 2 : outer;
  const int left = std::max(0, int(std::floor(d.x - outer - 1)));
  const int right = std::min(width - 1, int(std::floor(d.x + outer + 1)));
  for (int y = rowFrom; y <= rowTo; ++y) {
    auto *row = reinterpret_cast<std::uint32_t *>(pixels + std::ptrdiff_t(y) * stride);
    const float dy = float(y) + 0.5f - d.y;
    for (int x = left; x <= right; ++x) {
      const float dx = float(x) + 0.5f - d.x;
      const float distance = std::sqrt(dx * dx + dy * dy);
      // Coverage fades over one pixel, measured from the pixel's centre: for outer 6 it is 1 at
      // distance 5.5, 0.5 at 6 and 0 at 6.5.
      const float edge = std::clamp(outer + 0.5f - distance, 0.0f, 1.0f);
      if (edge <= 0) continue;
      const float core = std::clamp(inner + 0.5f - distance, 0.0f, 1.0f);
      std::uint32_t p = row[x];
      // White goes down first, out to the outer edge, and the colour then covers the inner part,
      // which leaves the ring.
      if (d.rim > 0) p = mix(p, 0xffffffu, edge);
      row[x] = mix(p, d.colour, d.rim > 0 ? core : edge);
    }
  }
}
} // namespace

void DiscRaster::draw(const std::vector<Disc> &discs, unsigned char *pixels, int width, int height,
                      int stride) {
  const int bands = (height + BAND_ROWS - 1) / BAND_ROWS;
  // Each band's discs in drawing order, gathered with a counting sort.
  std::vector<std::uint32_t> start(std::size_t(bands) + 1, 0);
  int first = 0, last = 0;
  for (const Disc &d : discs) {
    rowsOf(d, height, first, last);
    // The test first <= last is needed besides the band range: a last row of -4 divides to band 0
    // and would count a disc that is not there.
    for (int b = first / BAND_ROWS; b <= last / BAND_ROWS && first <= last; ++b)
      ++start[std::size_t(b) + 1];
  }
  // Counts were stored one place up, so the running sum makes them offsets: 2, 0 and 3 discs give
  // 0, 2, 2, 5.
  for (int b = 0; b < bands; ++b) start[std::size_t(b) + 1] += start[std::size_t(b)];
  std::vector<std::uint32_t> members(start.back());
  // The next free place of each band; filling in index order keeps the drawing order within it.
  std::vector<std::uint32_t> filled(start.begin(), start.end() - 1);
  for (std::uint32_t i = 0; i < discs.size(); ++i) {
    rowsOf(discs[i], height, first, last);
    for (int b = first / BAND_ROWS; b <= last / BAND_ROWS && first <= last; ++b)
      members[filled[std::size_t(b)]++] = i;
  }
  // Bands share no rows, so no two threads write the same pixel, and a disc across two bands is
  // drawn clipped in each.
  tbb::parallel_for(0, bands, [&](int band) {
    const int top = band * BAND_ROWS, bottom = std::min(height - 1, top + BAND_ROWS - 1);
    for (std::uint32_t k = start[std::size_t(band)]; k < start[std::size_t(band) + 1]; ++k) {
      const Disc &d = discs[members[k]];
      int from = 0, to = 0;
      rowsOf(d, height, from, to);
      drawInRows(d, std::max(from, top), std::min(to, bottom), pixels, width, stride);
    }
  });
}
