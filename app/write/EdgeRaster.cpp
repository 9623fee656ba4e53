#include "EdgeRaster.h"

#include <algorithm>
#include <cmath>
#include <tbb/parallel_for.h>

namespace {
/// The buffers together stay within this many bytes (unless one alone is more).
constexpr std::size_t BUFFER_BYTES = 256u << 20;
constexpr std::size_t MAX_BUFFERS = 16;
/// Slices per buffer: the waves between progress reports.
constexpr unsigned WAVES = 8;
/// The densest pixels: those above this share of the inked pixels.
constexpr double DENSE_SHARE = 0.999;
} // namespace

EdgeRaster::EdgeRaster(int width, int height) : width_(width), height_(height) {
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  const std::size_t count = std::clamp<std::size_t>(
      BUFFER_BYTES / std::max<std::size_t>(1, pixels * sizeof(float)), 1, MAX_BUFFERS);
  buffers_.resize(count);
}

bool EdgeRaster::draw(const LaidOutGraph &graph, const PictureFrame &frame, double opacity,
                      const Progress &progress) {
  const vlt::Graph &g = graph.document.graph;
  std::vector<float> ends(2 * std::size_t(g.nodeCount()));
  tbb::parallel_for(std::uint32_t(0), std::uint32_t(g.nodeCount()), [&](std::uint32_t id) {
    const vlt::Coord &p = graph.position(vlt::node(id));
    ends[2 * std::size_t(id)] = float(frame.pictureX(p.x()));
    ends[2 * std::size_t(id) + 1] = float(frame.pictureY(p.y()));
  });
  const std::size_t pixels = std::size_t(width_) * std::size_t(height_);
  for (auto &buffer : buffers_) buffer.assign(pixels, 0.0f);
  const std::size_t slices = buffers_.size() * WAVES;
  const std::uint64_t m = g.edgeCount();
  for (unsigned wave = 0; wave < WAVES; ++wave) {
    tbb::parallel_for(std::size_t(0), buffers_.size(), [&](std::size_t b) {
      const std::size_t slice = wave * buffers_.size() + b;
      drawSlice(g, ends, std::uint32_t(m * slice / slices), std::uint32_t(m * (slice + 1) / slices),
                buffers_[b]);
    });
    if (progress && !progress(wave + 1, WAVES)) return false;
  }
  merge();
  // As cairo composites translucent strokes, 1 - exp(-opacity × density),
  // while the densest pixels stay below MAX_OPACITY; beyond that, the
  // opacity grows with the logarithm of the density up to MAX_OPACITY at the
  // densest pixels, so that a dense core keeps its shades.
  const double top = opacity * denseDensity();
  const bool logarithmic = 1 - std::exp(-top) > MAX_OPACITY;
  float *density = buffers_[0].data();
  tbb::parallel_for(std::size_t(0), pixels, [&](std::size_t i) {
    const double ink = opacity * density[i];
    density[i] = float(logarithmic ? std::min(1.0, std::log1p(ink) / std::log1p(top)) * MAX_OPACITY
                                   : 1 - std::exp(-ink));
  });
  return true;
}

void EdgeRaster::drawSlice(const vlt::Graph &graph, const std::vector<float> &ends,
                           std::uint32_t first, std::uint32_t last,
                           std::vector<float> &buffer) const {
  for (std::uint32_t id = first; id < last; ++id) {
    const auto [source, target] = graph.edgeEnds(vlt::edge(id));
    if (source == target) continue;
    const float *a = &ends[2 * std::size_t(source.id)], *b = &ends[2 * std::size_t(target.id)];
    line(a[0], a[1], b[0], b[1], buffer);
  }
}

// Wu's line: along the major axis, one step per pixel column (or row), its
// coverage split between the two pixels the line passes between. Each step
// adds the length of line it stands for, so that slanted edges get as much
// ink per length as straight ones.
void EdgeRaster::line(float x0, float y0, float x1, float y1, std::vector<float> &buffer) const {
  const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int majorSize = steep ? height_ : width_, minorSize = steep ? width_ : height_;
  const float gradient = x1 > x0 ? (y1 - y0) / (x1 - x0) : 0.0f;
  const float ink = std::sqrt(1 + gradient * gradient);
  const int from = std::max(0, int(std::floor(x0)));
  const int to = std::min(majorSize - 1, int(std::floor(x1)));
  // The line's minor coordinate at the centre of each pixel on the major axis.
  float at = y0 + gradient * (float(from) + 0.5f - x0) - 0.5f;
  for (int major = from; major <= to; ++major, at += gradient) {
    const float below = std::floor(at);
    const float share = at - below;
    const int minor = int(below);
    const auto add = [&](int row, float amount) {
      if (row < 0 || row >= minorSize) return;
      const std::size_t index =
          steep ? std::size_t(major) * width_ + row : std::size_t(row) * width_ + major;
      buffer[index] += amount;
    };
    add(minor, ink * (1 - share));
    add(minor + 1, ink * share);
  }
}

void EdgeRaster::merge() {
  const std::size_t pixels = buffers_[0].size();
  constexpr std::size_t BLOCK = 4096;
  tbb::parallel_for(std::size_t(0), (pixels + BLOCK - 1) / BLOCK, [&](std::size_t block) {
    const std::size_t end = std::min(pixels, (block + 1) * BLOCK);
    for (std::size_t b = 1; b < buffers_.size(); ++b)
      for (std::size_t i = block * BLOCK; i < end; ++i) buffers_[0][i] += buffers_[b][i];
  });
  buffers_.resize(1);
}

double EdgeRaster::denseDensity() const {
  std::vector<float> inked;
  const std::vector<float> &density = buffers_[0];
  const std::size_t step = std::max<std::size_t>(1, density.size() / (1u << 20));
  for (std::size_t i = 0; i < density.size(); i += step)
    if (density[i] > 0) inked.push_back(density[i]);
  if (inked.empty()) return 0;
  const auto dense = inked.begin() + std::ptrdiff_t(double(inked.size() - 1) * DENSE_SHARE);
  std::nth_element(inked.begin(), dense, inked.end());
  return *dense;
}

void EdgeRaster::blendOnto(unsigned char *pixels, int stride, const Rgb &ink) const {
  const float *opacity = buffers_[0].data();
  const float inkRed = float(ink.red * 255), inkGreen = float(ink.green * 255),
              inkBlue = float(ink.blue * 255);
  tbb::parallel_for(0, height_, [&](int y) {
    auto *row = reinterpret_cast<std::uint32_t *>(pixels + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < width_; ++x) {
      const float a = opacity[std::size_t(y) * width_ + x];
      if (a <= 0) continue;
      const std::uint32_t p = row[x];
      const auto mix = [a](std::uint32_t under, float over) {
        return std::uint32_t(std::lround(float(under) * (1 - a) + over * a));
      };
      row[x] = (p & 0xff000000u) | mix((p >> 16) & 0xff, inkRed) << 16 |
               mix((p >> 8) & 0xff, inkGreen) << 8 | mix(p & 0xff, inkBlue);
    }
  });
}
