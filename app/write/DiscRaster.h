#pragma once
// Node discs of a large graph drawn straight into an image, in parallel.
#include <cstdint>
#include <vector>

/// For PNGs of many nodes, where one cairo fill per node is the slowest part
/// of the picture: each disc is drawn with its coverage at the rim
/// (anti-aliased as cairo would), optionally ringed in white like the
/// pictures' larger nodes. The image is cut into bands of rows; each band
/// draws the discs that reach it in their order, so later discs lie on top
/// and the picture is the same for any number of threads. O(n + pixels covered).
class DiscRaster {
public:
  struct Disc {
    float x, y, radius;
    float rim;            ///< width of the white ring centred on the rim; 0 for none
    std::uint32_t colour; ///< 0xRRGGBB
  };
  /// Draws `discs` in order onto `pixels`, 32-bit xRGB rows of `stride` bytes.
  static void draw(const std::vector<Disc> &discs, unsigned char *pixels, int width, int height,
                   int stride);
};
