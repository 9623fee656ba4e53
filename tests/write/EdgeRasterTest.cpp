// Edges drawn straight into an image: ink where the edge runs and nowhere
// else, a lone edge as faint as cairo would draw it, a dense bundle a shade
// rather than solid, and the same pixels for any number of threads.
#include <gtest/gtest.h>
#include <random>
#include <tbb/global_control.h>

#include "EdgeRaster.h"

namespace {

constexpr int SIDE = 100;

/// The picture's pixels (xRGB) after drawing `graph` at 1:1 scale onto white.
std::vector<std::uint32_t> drawn(const GraphDocument &document, const vlt::LayoutProperty &layout,
                                 double opacity) {
  // The frame maps the layout's bounding box onto the whole picture.
  const PictureFrame frame(document.graph, layout, {0, 0, SIDE, SIDE});
  EdgeRaster raster(SIDE, SIDE);
  EXPECT_TRUE(raster.draw({document, layout}, frame, opacity, {}));
  std::vector<std::uint32_t> pixels(SIDE * SIDE, 0xffffffu);
  raster.blendOnto(reinterpret_cast<unsigned char *>(pixels.data()), SIDE * 4, {0, 0, 0});
  return pixels;
}

double opacityAt(const std::vector<std::uint32_t> &pixels, int x, int y) {
  return 1 - double(pixels[std::size_t(y) * SIDE + x] & 0xff) / 255;
}

/// Two corners fix the frame; edges join the nodes in `ends`.
struct Scene {
  GraphDocument document;
  vlt::LayoutProperty layout{&document.graph};
  Scene(const std::vector<std::pair<float, float>> &points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const vlt::node n = document.nodeFor("n" + std::to_string(i));
      layout.setNodeValue(n, {points[i].first, points[i].second, 0});
    }
  }
};

TEST(EdgeRaster, InksTheEdgeAndNothingElse) {
  // Corners (0, 0) and (100, 100); y points up, so layout y 50.5 is row 49.5.
  Scene scene({{0, 0}, {100, 100}, {10, 50.5f}, {90, 50.5f}});
  scene.document.graph.addEdge(vlt::node(2), vlt::node(3));
  const auto pixels = drawn(scene.document, scene.layout, 0.3);
  for (int x = 12; x < 88; ++x) {
    EXPECT_NEAR(opacityAt(pixels, x, 49), 1 - std::exp(-0.3), 0.01) << x;
    EXPECT_EQ(opacityAt(pixels, x, 47), 0) << x;
    EXPECT_EQ(opacityAt(pixels, x, 51), 0) << x;
  }
  EXPECT_EQ(opacityAt(pixels, 5, 49), 0) << "nothing beyond the ends";
  EXPECT_EQ(opacityAt(pixels, 95, 49), 0);
}

TEST(EdgeRaster, DenseBundlesStayAShadeAndLoneEdgesShow) {
  // 20,000 edges on one diagonal and one edge along the bottom.
  Scene scene({{0, 0}, {100, 100}, {0, 50.5f}, {100, 50.5f}, {5, 5.5f}, {95, 5.5f}});
  for (int i = 0; i < 20000; ++i) scene.document.graph.addEdge(vlt::node(0), vlt::node(1));
  scene.document.graph.addEdge(vlt::node(4), vlt::node(5));
  const auto pixels = drawn(scene.document, scene.layout, 0.03);
  EXPECT_NEAR(opacityAt(pixels, 50, 49), EdgeRaster::MAX_OPACITY, 0.01) << "the bundle";
  EXPECT_GT(opacityAt(pixels, 50, 94), 0) << "the lone edge still shows";
  EXPECT_LT(opacityAt(pixels, 50, 94), 0.03);
}

TEST(EdgeRaster, ThreadCountNeverChangesThePixels) {
  std::vector<std::pair<float, float>> points;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> place(0, 100);
  for (int i = 0; i < 300; ++i) points.emplace_back(place(rng), place(rng));
  Scene scene(points);
  for (int i = 0; i < 5000; ++i)
    scene.document.graph.addEdge(vlt::node(rng() % 300), vlt::node(rng() % 300));
  std::vector<std::uint32_t> one;
  {
    const tbb::global_control serial(tbb::global_control::max_allowed_parallelism, 1);
    one = drawn(scene.document, scene.layout, 0.05);
  }
  EXPECT_EQ(drawn(scene.document, scene.layout, 0.05), one);
}

} // namespace
