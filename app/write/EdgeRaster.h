#pragma once
// Edges of a large graph drawn straight into an image, in parallel.
#include <cstdint>
#include <functional>
#include <vector>

#include "LaidOutGraph.h"
#include "PictureFrame.h"
#include "Rgb.h"

/// A faster route than one anti-aliased cairo stroke per edge, for PNGs of
/// hundreds of thousands of edges and more: every edge is a one-pixel
/// anti-aliased line (Wu's algorithm) that adds its coverage to an ink
/// density per pixel, and the densities become opacities at the end: as
/// cairo's strokes of `opacity` would add up while that stays below
/// MAX_OPACITY at the densest pixels, else growing with the logarithm of the
/// density up to MAX_OPACITY there, so that a dense core keeps its shades
/// rather than turning solid.
/// Edges are cut into a fixed number of slices, each drawn into one of a
/// fixed number of buffers by its own thread; buffers are summed in order,
/// so the picture is the same for any number of threads.
/// O(m + total length of the edges in pixels + buffers × pixels).
class EdgeRaster {
public:
  static constexpr double MAX_OPACITY = 0.85;

  /// `progress(done, total)` hears after each wave of slices; false stops
  /// the drawing (draw then returns false).
  using Progress = std::function<bool(unsigned done, unsigned total)>;

  EdgeRaster(int width, int height);
  /// Adds every edge of `graph` as `frame` places it; `opacity` is what one
  /// edge would have on its own. False when `progress` stopped it.
  bool draw(const LaidOutGraph &graph, const PictureFrame &frame, double opacity,
            const Progress &progress);
  /// Blends `ink` at each pixel's opacity over `pixels`, 32-bit xRGB rows
  /// of `stride` bytes as cairo's image surfaces hold them.
  void blendOnto(unsigned char *pixels, int stride, const Rgb &ink) const;

private:
  void drawSlice(const vlt::Graph &graph, const std::vector<float> &ends, std::uint32_t first,
                 std::uint32_t last, std::vector<float> &buffer) const;
  void line(float x0, float y0, float x1, float y1, std::vector<float> &buffer) const;
  /// Sums the buffers into the first, row by row in parallel.
  void merge();
  /// The density that only the densest pixels exceed (from a sample).
  double denseDensity() const;

  int width_, height_;
  std::vector<std::vector<float>> buffers_;
};
