// Discs drawn straight into an image look as cairo draws them, later discs
// lie on top, and the pixels never depend on the number of threads.
#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <tbb/global_control.h>

#include "DiscRaster.h"

namespace {
// Width and height in pixels; at four bytes a pixel, a row takes 480 bytes.
constexpr int SIDE = 120;

struct Image {
  // Pixels are packed as 0xRRGGBB and start out white.
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(SIDE * SIDE, 0xffffffu);
  unsigned char *data() { return reinterpret_cast<unsigned char *>(pixels.data()); }
};

Image byRaster(const std::vector<DiscRaster::Disc> &discs) {
  Image image;
  DiscRaster::draw(discs, image.data(), SIDE, SIDE, SIDE * 4);
  return image;
}

// The reference picture: discs are painted in list order, so a later one covers an earlier one.
Image byCairo(const std::vector<DiscRaster::Disc> &discs) {
  Image image;
  cairo_surface_t *surface =
      cairo_image_surface_create_for_data(image.data(), CAIRO_FORMAT_RGB24, SIDE, SIDE, SIDE * 4);
  cairo_t *cr = cairo_create(surface);
  for (const auto &d : discs) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, d.x, d.y, d.radius, 0, 2 * std::numbers::pi);
    cairo_set_source_rgb(cr, ((d.colour >> 16) & 0xff) / 255.0, ((d.colour >> 8) & 0xff) / 255.0,
                         (d.colour & 0xff) / 255.0);
    if (d.rim == 0) {
      cairo_fill(cr);
      continue;
    }
    // The path is kept for the white stroke, which is centred on the circle: radius 10 with rim 2
    // is white from 9 to 11.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, d.rim);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  // The surface draws straight into the image's memory, so it has to be finished before the pixels
  // are used.
  cairo_surface_destroy(surface);
  return image;
}

// Gives the largest difference among the three colour channels: 0xd62728 and 0xd62720 differ by 8.
// The top byte is left out because RGB24 does not use it.
int channelDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    most = std::max(most, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
  return most;
}

// Fractional centres, a radius below one pixel and a disc across the border bring in the edge
// cases of smoothing and clipping.
const std::vector<DiscRaster::Disc> DISCS = {
    {30.3f, 30.7f, 12, 0, 0x1f77b4}, {40, 36, 10, 2, 0xd62728}, // a ringed one over a plain one
    {90, 90, 0.8f, 0, 0x2ca02c},     {80.5f, 20.5f, 3, 0, 0xff7f0e},
    {60, 100, 25, 4, 0x9467bd},      {-5, 60, 10, 0, 0x17becf}, // partly outside
};

TEST(DiscRaster, LooksAsCairoDrawsIt) {
  const Image raster = byRaster(DISCS), cairo = byCairo(DISCS);
  int most = 0;
  double total = 0;
  for (std::size_t i = 0; i < raster.pixels.size(); ++i) {
    const int difference = channelDifference(raster.pixels[i], cairo.pixels[i]);
    most = std::max(most, difference);
    total += difference;
  }
  // Only the smoothed rims may differ a little.
  EXPECT_LT(most, 60);
  // The mean runs over all 14400 pixels, background included, so it bounds how many pixels may
  // differ and by how much.
  EXPECT_LT(total / double(raster.pixels.size()), 1.0);
  // Row 36, column 40 is covered by both of the first two discs: its centre lies about 11.7 from
  // the first one's, whose radius is 12.
  EXPECT_EQ(raster.pixels[36 * SIDE + 40], 0xd62728u) << "the later disc on top";
  EXPECT_EQ(raster.pixels[5 * SIDE + 5], 0xffffffu);
}

TEST(DiscRaster, ThreadCountNeverChangesThePixels) {
  std::vector<DiscRaster::Disc> many;
  // The centres repeat every 120 discs, so each is used 16 or 17 times. With that much overlap, a
  // change in drawing order would show in the colours.
  for (int i = 0; i < 2000; ++i)
    many.push_back({float((i * 37) % SIDE), float((i * 91) % SIDE), float(1 + i % 7),
                    i % 3 == 0 ? 1.0f : 0.0f, std::uint32_t(i * 2654435761u) & 0xffffffu});
  Image one;
  {
    // The limit to one thread holds only inside this block; the comparison below draws without it.
    const tbb::global_control serial(tbb::global_control::max_allowed_parallelism, 1);
    one = byRaster(many);
  }
  EXPECT_EQ(byRaster(many).pixels, one.pixels);
}

} // namespace
