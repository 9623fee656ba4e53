// Node sizes: area grows with the value, the discs together cover what equal
// discs would, the layout sees the discs the pictures draw, and pictures
// draw them.
#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>

#include "GraphPainter.h"
#include "NodeColouring.h"
#include "NodeSizes.h"
#include "WriteTestSupport.h"

namespace {
using namespace writetest;

/// A document of isolated nodes with `values` as the numeric attribute "v"
/// (NaN: no value).
std::unique_ptr<GraphDocument> numbered(const std::vector<double> &values) {
  auto document = std::make_unique<GraphDocument>();
  AttributeColumn &column = document->nodeColumn("v", AttributeColumn::Kind::Number);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const vlt::node n = document->nodeFor("n" + std::to_string(i));
    if (!std::isnan(values[i])) column.setNumber(n.id, values[i]);
  }
  return document;
}

// Radii over the smallest one: 1 at 0 (or the lowest negative value), 4.5 at
// the highest, the square root between; no value sits at a quarter.
TEST(NodeSizes, AreaGrowsWithTheValue) {
  const double nan = std::nan("");
  struct Case {
    const char *what;
    std::vector<double> values;
    std::vector<double> ratios; ///< radius over the first node's
  };
  const Case cases[] = {
      {"from zero", {0, 4, 16, nan}, {1, 2.75, 4.5, 2.75}},
      {"zero is the low end of positive values", {0, 9, 36}, {1, 2.75, 4.5}},
      {"negative values from the lowest", {-2, 0, 2}, {1, 1 + 3.5 * std::sqrt(0.5), 4.5}},
      {"all alike", {3, 3}, {1, 1}},
      {"no value at all", {nan, nan}, {1, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const auto document = numbered(c.values);
    const NodeSizes sizes(*document, "v");
    EXPECT_EQ(sizes.source(), "v");
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_NEAR(sizes.radius(i) / sizes.radius(0), c.ratios[i], 1e-12) << i;
  }
}

TEST(NodeSizes, WithoutAttributeTheDegreeSizesAndTheAreaIsKept) {
  const auto star = numbered({0, 0, 0, 0, 0, 0});
  for (std::uint32_t leaf = 1; leaf < 5; ++leaf) star->graph.addEdge(vlt::node(0), vlt::node(leaf));
  const NodeSizes sizes(*star, "");
  EXPECT_EQ(sizes.source(), "degree");
  EXPECT_NEAR(sizes.radius(0) / sizes.radius(5), 4.5, 1e-12) << "centre over the isolated node";
  EXPECT_NEAR(sizes.radius(1) / sizes.radius(5), 2.75, 1e-12) << "a leaf, degree 1 of 4";
  EXPECT_DOUBLE_EQ(sizes.largest(), sizes.radius(0));
  // All discs cover as much as six discs of the base radius for six nodes.
  double area = 0;
  for (std::size_t i = 0; i < 6; ++i) area += sizes.radius(i) * sizes.radius(i);
  const double base = GraphPainter::nodeRadiusFor(6, 1);
  EXPECT_NEAR(area, 6 * base * base, 1e-9);
  EXPECT_NEAR(sizes.relative(0), sizes.radius(0) / base, 1e-12);
}

TEST(NodeSizes, LayoutRadiiScaleWithTheLayout) {
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  auto layout = randomLayout(*document, 7);
  const NodeSizes sizes(*document, "");
  const std::vector<double> radii = sizes.layoutRadii({*document, *layout});
  for (vlt::node n : document->graph.nodes()) {
    vlt::Coord p = layout->getNodeValue(n);
    layout->setNodeValue(n, {p.x() * 10, p.y() * 10, 0});
  }
  const std::vector<double> larger = sizes.layoutRadii({*document, *layout});
  const double perPictureUnit = NodeSizes::layoutUnitsPerPictureUnit({*document, *layout});
  ASSERT_EQ(radii.size(), document->graph.nodeCount());
  for (std::size_t i = 0; i < radii.size(); ++i) {
    EXPECT_NEAR(larger[i], 10 * radii[i], 1e-6 * larger[i]); // float positions
    EXPECT_DOUBLE_EQ(larger[i], sizes.radius(i) * perPictureUnit);
  }
}

/// Pixels of `colour` in the left and in the right half of a PNG's lower half.
std::pair<double, double> lowerPixelsOf(const std::filesystem::path &png, const Rgb &colour) {
  cairo_surface_t *surface = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  const auto byte = [](double v) { return std::uint32_t(std::lround(v * 255)); };
  const std::uint32_t wanted = byte(colour.red) << 16 | byte(colour.green) << 8 | byte(colour.blue);
  std::pair<double, double> count{0, 0};
  const int stride = cairo_image_surface_get_stride(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const unsigned char *data = cairo_image_surface_get_data(surface);
  for (int y = height / 2; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((reinterpret_cast<const std::uint32_t *>(data + y * stride)[x] & 0xffffff) == wanted)
        (x < width / 2 ? count.first : count.second) += 1;
  cairo_surface_destroy(surface);
  return count;
}

// Nodes valued 0 (lower left) and 1 (lower right): the second covers about
// 4.5² times the first's pixels. With the room the layout made for them, the
// discs keep their size in the layout: a layout twice as wide draws them at
// half the radius.
TEST(NodeSizes, PicturesDrawTheSizes) {
  const auto numbers = numbered({0, 1, 0});
  GraphDocument &document = *numbers;
  vlt::LayoutProperty layout(&document.graph);
  layout.setNodeValue(vlt::node(1), {100, 0, 0});
  layout.setNodeValue(vlt::node(2), {50, 100, 0});
  const Rgb ink = NodeColouring(3).colourOf(0);
  ScratchFolder folder;
  DrawOptions options{"", "", 2400, 2400};
  options.sizeBy = "v";
  writeAndRead(folder.path("s.png"), OutputFormat::PNG, document, layout, false, options);
  const auto [small, large] = lowerPixelsOf(folder.path("s.png"), ink);
  EXPECT_NEAR(large / small, 4.5 * 4.5, 0.2 * 4.5 * 4.5); // rims and smoothed edges

  options.nodeRoomScale = NodeSizes::layoutUnitsPerPictureUnit({document, layout});
  writeAndRead(folder.path("r.png"), OutputFormat::PNG, document, layout, false, options);
  EXPECT_NEAR(lowerPixelsOf(folder.path("r.png"), ink).second, large, 0.1 * large);
  for (vlt::node n : document.graph.nodes()) {
    const vlt::Coord p = layout.getNodeValue(n);
    layout.setNodeValue(n, {p.x() * 2, p.y() * 2, 0});
  }
  writeAndRead(folder.path("w.png"), OutputFormat::PNG, document, layout, false, options);
  EXPECT_NEAR(lowerPixelsOf(folder.path("w.png"), ink).second, large / 4, 0.1 * large / 4);
}

} // namespace
