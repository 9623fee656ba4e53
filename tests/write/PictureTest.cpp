// Pictures: valid files of the asked size, colours and legend from an
// attribute, nodes over edges, and layouts with no extent.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "LayoutProgram.h"
#include "NodeColouring.h"
#include "PictureFrame.h"
#include "WriteTestSupport.h"

namespace {
using namespace writetest;

// A decoded picture whose pixels hold width * height entries, or none when loading failed. The
// lookup does no range check, so x must lie in 0 to width - 1 and y in 0 to height - 1.
struct Png {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels; ///< 0xRRGGBB of each pixel, row by row
  // Fractions are cut off before the index is built: at(300, 150) in a picture 600 wide reads
  // entry 150 * 600 + 300 = 90300.
  std::uint32_t at(double x, double y) const {
    return pixels[static_cast<int>(y) * width + static_cast<int>(x)];
  }
};

Png loadPng(const std::filesystem::path &path) {
  Png png;
  // Cairo returns a surface object even when the file can't be read, with the failure kept in its
  // status. That is why the status is tested instead of a null pointer, and why the destroy call
  // below runs on both paths.
  cairo_surface_t *surface = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    // Cairo requires a flush before its pixel memory is read directly, so that pending drawing has
    // reached the buffer.
    cairo_surface_flush(surface);
    png.width = cairo_image_surface_get_width(surface);
    png.height = cairo_image_surface_get_height(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    // Rows may be padded, so row y starts y * stride bytes into the data, not y * width * 4. The
    // cast to 32-bit words comes after that byte offset, and the mask then drops the top byte,
    // which holds alpha or nothing.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x)
        png.pixels.push_back(reinterpret_cast<const std::uint32_t *>(data + y * stride)[x] &
                             0xffffff);
  }
  cairo_surface_destroy(surface);
  return png;
}

// Packs a colour the way Png stores a pixel, so the two can be compared for equality. Rounding
// matters: a channel of 31 / 255 times 255 may come out just under 31, and cutting it off would
// give 0x1e instead of 0x1f.
std::uint32_t packed(const Rgb &c) {
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  return byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

TEST(Pictures, EachFormatIsAValidFileOfTheAskedSize) {
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  ScratchFolder folder;
  auto layout = randomLayout(*document, 1);
  // The fields are, in order, the attribute to colour by, the attribute to label with, the width
  // and the height.
  const DrawOptions options{"value", "label", 640, 400};

  writeAndRead(folder.path("f.png"), OutputFormat::PNG, *document, *layout, false, options);
  const Png png = loadPng(folder.path("f.png"));
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 400);
  EXPECT_EQ(png.at(0, 0), 0xffffffu) << "white background";

  const std::string svg =
      writeAndRead(folder.path("f.svg"), OutputFormat::SVG, *document, *layout, false, options);
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(svg.c_str())) << "SVG is well-formed XML";
  const pugi::xml_node root = xml.child("svg");
  EXPECT_STREQ(root.attribute("width").value(), "640pt");
  EXPECT_STREQ(root.attribute("height").value(), "400pt");
  // This is only a lower bound: each node needs at least one path, and edges add more. Matching on
  // local-name() finds the elements with or without a namespace prefix.
  EXPECT_GE(xml.select_nodes("//*[local-name()='path']").size(), document->graph.nodeCount());

  const std::string pdf =
      writeAndRead(folder.path("f.pdf"), OutputFormat::PDF, *document, *layout, false, options);
  // Only the header at the start and the end-of-file marker are checked; the page content is not
  // parsed.
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

/// The texts of the <text> elements of an SVG, in document order.
std::vector<std::string> svgTexts(const std::string &svg) {
  // Going through an XML parser undoes the escaping, so the returned strings compare directly with
  // raw labels that contain quotes or ampersands.
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_string(svg.c_str())) << "SVG is well-formed XML";
  std::vector<std::string> texts;
  for (const pugi::xpath_node &text : xml.select_nodes("//*[local-name()='text']"))
    texts.push_back(text.node().child_value());
  return texts;
}

// Counts every path element whatever it draws, so the number means something only as a bound or in
// comparison with another picture of the same graph.
std::size_t svgPaths(const std::string &svg) {
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_string(svg.c_str()));
  return xml.select_nodes("//*[local-name()='path']").size();
}

// Cairo's SVG outlines every glyph; labels and legend must stay text that a
// reader can search and select, and that keeps the file small.
TEST(Pictures, SvgLabelsAndLegendAreTextElements) {
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  ScratchFolder folder;
  auto layout = randomLayout(*document, 3);
  DrawOptions options;
  options.colorBy = "value";
  options.labels = "label";
  // Without this, labels that find no room could be left out and the exact comparison of texts
  // below would fail.
  options.allLabels = true;
  const std::string svg =
      writeAndRead(folder.path("t.svg"), OutputFormat::SVG, *document, *layout, false, options);
  // Cairo puts the word into the ids of the outlines it defines. The search works as long as no
  // label contains the word itself.
  EXPECT_EQ(svg.find("glyph"), std::string::npos) << "no outlined glyphs";
  // One legend title, twelve categories and one label per node. A multiset ignores the drawing
  // order but still notices a text that is missing or drawn twice.
  std::multiset<std::string> expected{"value"};
  for (int conference = 0; conference < 12; ++conference)
    expected.insert(std::to_string(conference));
  const AttributeColumn &label = *document->findNodeColumn("label");
  for (std::size_t i = 0; i < document->graph.nodeCount(); ++i) expected.insert(label.text(i));
  const std::vector<std::string> texts = svgTexts(svg);
  EXPECT_EQ(std::multiset<std::string>(texts.begin(), texts.end()), expected);
  EXPECT_LT(svg.size(), 600'000u) << "text, not outlines";
}

/// The box of each <text> of an SVG: its position and the font's metrics,
/// measured with cairo as a viewer with the same font would draw it.
std::vector<Box> svgTextBoxes(const std::string &svg) {
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_string(svg.c_str()));
  // Nothing is drawn here; a cairo context needs a target surface before it can measure text, and
  // one pixel is enough.
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t *cr = cairo_create(surface);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  std::vector<Box> boxes;
  for (const pugi::xpath_node &found : xml.select_nodes("//*[local-name()='text']")) {
    const pugi::xml_node text = found.node();
    // The size differs from text to text and both measurements depend on it, so it has to be set
    // before the extents are asked for.
    cairo_set_font_size(cr, text.attribute("font-size").as_double());
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.child_value(), &extents);
    // The y of an SVG text is its baseline, so the box starts one ascent higher: y = 50 with
    // ascent 9 and descent 3 gives top 41 and height 12. Using x as the left side holds for text
    // anchored at its start.
    boxes.push_back({text.attribute("x").as_double(), text.attribute("y").as_double() - font.ascent,
                     extents.x_advance, font.ascent + font.descent});
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return boxes;
}

// Football's 115 long team names on a random layout and on one with every
// node in a small patch: the labels that are drawn never overlap each
// other, nor leave the picture, and --labels-all draws every one.
TEST(Pictures, PlacedLabelsNeverOverlap) {
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  auto spread = randomLayout(*document, 8);
  auto patch = randomLayout(*document, 9);
  // Shrinks the layout fifty-fold around the origin. On its own this would change nothing in the
  // picture, because the frame scales whatever extent it gets to the drawing area.
  for (vlt::node n : document->graph.nodes()) {
    const vlt::Coord p = patch->getNodeValue(n);
    patch->setNodeValue(n, {p.x() / 50, p.y() / 50, 0});
  }
  // The far node stretches the extent, which is what keeps the others small once scaled. It must
  // be moved after the loop, or its 1000 would be divided down to 20 with the rest.
  patch->setNodeValue(vlt::node(0), {1000, 1000, 0}); // the rest crowds into a corner
  ScratchFolder folder;
  for (const auto *layout : {spread.get(), patch.get()}) {
    DrawOptions options{"value", "label", 900, 700};
    std::size_t leftOut = 0;
    // The notice line begins with the number of labels left out, and stoul reads those leading
    // digits and ignores the words after them. If no notice comes, the count stays 0.
    options.notice = [&](const std::string &line) { leftOut = std::stoul(line); };
    const std::string svg =
        writeAndRead(folder.path("l.svg"), OutputFormat::SVG, *document, *layout, false, options);
    std::vector<Box> boxes = svgTextBoxes(svg);
    // The legend's 13 texts, a title and twelve conferences, are the last ones in the file. They
    // belong to no node, so they must go before boxes are counted against nodes.
    boxes.erase(boxes.begin() + std::ptrdiff_t(boxes.size() - 13), boxes.end()); // the legend
    // Every node is accounted for, either by a drawn label or in the notice. The minimum on the
    // next line keeps the overlap checks from passing merely because hardly any label was drawn.
    EXPECT_EQ(boxes.size() + leftOut, document->graph.nodeCount());
    EXPECT_GT(boxes.size(), 5u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Box &a = boxes[i];
      EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.left + a.width <= 900 && a.top + a.height <= 700)
          << i;
      // Comparing each label with the earlier ones covers every pair once. The comparisons are
      // strict, so labels that only touch are accepted.
      for (std::size_t j = 0; j < i; ++j) {
        const Box &b = boxes[j];
        EXPECT_FALSE(a.left < b.left + b.width && b.left < a.left + a.width &&
                     a.top < b.top + b.height && b.top < a.top + a.height)
            << "label " << i << " overlaps label " << j;
      }
    }
    // The same options object is reused, so size, colouring and labels match the first picture and
    // only the placement rule differs. Here the legend stays in the count, hence the 13 added
    // below.
    options.allLabels = true;
    const std::string all =
        writeAndRead(folder.path("a.svg"), OutputFormat::SVG, *document, *layout, false, options);
    EXPECT_EQ(svgTextBoxes(all).size(), document->graph.nodeCount() + 13);
  }
}

struct Disc {
  double x, y, radius;
};

/// The node discs of an SVG that cairo drew: the paths made of curves, each
/// a circle whose bounding box its points span.
std::vector<Disc> svgDiscs(const std::string &svg) {
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_string(svg.c_str()));
  std::vector<Disc> discs;
  for (const pugi::xpath_node &found : xml.select_nodes("//*[local-name()='path']")) {
    const std::string d = found.node().attribute("d").value();
    // A circle is written as Bézier curves, while straight lines have no C command, so edges drawn
    // as straight segments are passed over.
    if (d.find('C') == std::string::npos) continue;
    // Relies on the path data having blanks between commands and numbers. A command letter other
    // than M, C or Z would reach stod and throw.
    std::istringstream words(d);
    std::vector<double> numbers;
    for (std::string word; words >> word;)
      if (word != "M" && word != "C" && word != "Z") numbers.push_back(std::stod(word));
    // Starting from the infinities lets the first point set all four bounds.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) {
      minX = std::min(minX, numbers[k]);
      maxX = std::max(maxX, numbers[k]);
      minY = std::min(minY, numbers[k + 1]);
      maxY = std::max(maxY, numbers[k + 1]);
    }
    // Control points count too, but for a circle they don't reach past its bounding box. Points
    // with x from 45 to 55 give a centre at 50 and a radius of 5; the radius is taken from the
    // width alone.
    discs.push_back({(minX + maxX) / 2, (minY + maxY) / 2, (maxX - minX) / 2});
  }
  return discs;
}

// Two boxes overlap only if they do so on both axes. The strict comparison lets neighbours share
// an edge: a box from 0 to 10 and one starting at 10 are apart.
bool boxesOverlap(const Box &a, const Box &b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// Clamping the centre to the box gives the box's nearest point, and the disc is covered if that
// point is closer than the radius. With a box from 0 to 10 across and a centre 3 to its right at
// the same height, radius 4 is covered (9 < 16) and radius 2 is not (9 < 4 fails).
bool coversDisc(const Box &box, const Disc &disc) {
  const double dx = disc.x - std::clamp(disc.x, box.left, box.left + box.width);
  const double dy = disc.y - std::clamp(disc.y, box.top, box.top + box.height);
  return dx * dx + dy * dy < disc.radius * disc.radius;
}

// With --no-overlap, velto-layout moves the nodes until every label fits
// beside its node at the picture's size: on les misérables and football
// every name is drawn (none left out), none over another or over a disc.
TEST(Pictures, AdjustedLabelsAllFitCoveringNothing) {
  const ScratchFolder folder;
  for (const char *graph : {"lesmis.graphml", "football.graphml"}) {
    const ProgramResult result =
        runLayoutProgram({std::string(VELTO_EXAMPLES_DIR "/") + graph, "--labels", "label",
                          "--no-overlap", "-o", folder.file("l.svg")});
    // Stops here on failure, since the steps below read the picture that the program should have
    // written.
    ASSERT_EQ(result.status, 0) << graph << ": " << result.err;
    EXPECT_EQ(result.err.find("left out"), std::string::npos) << graph << ": " << result.err;
    // The count before the adjustment may be anything, but the one after must be exactly 0: the
    // comma and blank in front keep a result such as "10 after" from matching.
    EXPECT_NE(result.err.find("overlapping pairs of label boxes before, 0 after"),
              std::string::npos)
        << graph << ": " << result.err;
    const std::string svg = fileText(folder.path("l.svg"));
    const std::vector<Box> labels = svgTextBoxes(svg);
    const std::vector<Disc> discs = svgDiscs(svg);
    // The counts can agree only if no text or curved path comes from anything but the nodes, so a
    // legend in this picture would upset the comparison.
    EXPECT_EQ(labels.size(), discs.size()) << graph << ": a label for every node";
    // Keeps the loops below from passing on an almost empty picture.
    EXPECT_GT(labels.size(), 70u) << graph;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(boxesOverlap(labels[i], labels[j]))
            << graph << ": label " << i << " overlaps label " << j;
      // Each label is tested against all discs, its own node's included.
      for (std::size_t d = 0; d < discs.size(); ++d)
        EXPECT_FALSE(coversDisc(labels[i], discs[d]))
            << graph << ": label " << i << " covers disc " << d;
    }
  }
}

TEST(Pictures, LabelsIdDrawsTheNodeIdsEscaped) {
  auto document = awkwardDocument();
  auto layout = randomLayout(*document, 4);
  ScratchFolder folder;
  DrawOptions options;
  options.labels = "id";
  const std::string svg =
      writeAndRead(folder.path("i.svg"), OutputFormat::SVG, *document, *layout, false, options);
  // Control characters become blanks, as every picture text does.
  EXPECT_EQ(svgTexts(svg), (std::vector<std::string>{"plain", "with,comma \"quoted\"",
                                                     "line break and tab", "node"}));
  // A node attribute named "id" is the user's own data and wins.
  document->nodeColumn("id", AttributeColumn::Kind::Text).setText(0, "own");
  // Once the attribute exists, the node ids are not used to fill its gaps: only node 0 has a
  // value, so only one text is drawn.
  const std::string own =
      writeAndRead(folder.path("o.svg"), OutputFormat::SVG, *document, *layout, false, options);
  EXPECT_EQ(svgTexts(own), std::vector<std::string>{"own"});
}

TEST(Pictures, DirectedEdgesGetArrowheads) {
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  auto layout = randomLayout(*document, 5);
  ScratchFolder folder;
  const std::string undirected =
      writeAndRead(folder.path("u.svg"), OutputFormat::SVG, *document, *layout, false);
  // The same document and layout are drawn again with just this flag changed, so any additional
  // paths come from the arrowheads.
  document->directed = true;
  const std::string directed =
      writeAndRead(folder.path("d.svg"), OutputFormat::SVG, *document, *layout, false);
  // One filled triangle per edge whose ends are far enough apart; on a
  // random layout that is nearly every edge.
  const std::size_t edges = document->graph.edgeCount();
  // Multiplying before dividing keeps the integer arithmetic exact enough: with 100 edges the
  // picture must gain from 91 to 100 paths.
  EXPECT_GT(svgPaths(directed), svgPaths(undirected) + edges * 9 / 10);
  EXPECT_LE(svgPaths(directed), svgPaths(undirected) + edges);
}

TEST(Pictures, CategoriesTakePaletteColoursInLegendOrder) {
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  const AttributeColumn &value = *document->findNodeColumn("value");
  const NodeColouring colouring(document->graph.nodeCount(), value);
  const auto &legend = colouring.legend();
  // Has to stop the test on a mismatch, because the legend is indexed by conference number further
  // down.
  ASSERT_EQ(legend.size(), 12u) << "twelve conferences, all within the palette";
  std::set<std::uint32_t> colours;
  for (std::size_t k = 0; k < legend.size(); ++k) {
    EXPECT_EQ(legend[k].text, std::to_string(k)) << "conferences 0 to 11 in numeric order";
    colours.insert(packed(legend[k].colour));
  }
  // A set drops duplicates, so equal sizes mean that no two categories share a colour.
  EXPECT_EQ(colours.size(), legend.size()) << "every category its own colour";
  // Using the node's value as an index into the legend is valid because the loop above showed that
  // entry k carries the text k.
  for (std::size_t i = 0; i < document->graph.nodeCount(); ++i)
    EXPECT_EQ(packed(colouring.colourOf(i)), packed(legend[std::stoi(value.text(i))].colour));

  ScratchFolder folder;
  auto layout = randomLayout(*document, 2);
  writeAndRead(folder.path("c.png"), OutputFormat::PNG, *document, *layout, false,
               {"value", "", 800, 800});
  const Png png = loadPng(folder.path("c.png"));
  // Smoothed rims contain blended colours, but the inside of a filled shape keeps the exact one,
  // so looking for exact matches is enough.
  std::set<std::uint32_t> seen(png.pixels.begin(), png.pixels.end());
  for (const auto &entry : legend)
    EXPECT_TRUE(seen.count(packed(entry.colour))) << "colour of " << entry.text << " drawn";
}

TEST(Pictures, LegendOrderIsNumbersByValueThenTexts) {
  AttributeColumn column("kind", AttributeColumn::Kind::Text);
  const std::vector<std::string> values{"b", "10", "9", "a", "-1.5", "2e1", "", "B", "inf", "9"};
  for (std::size_t i = 0; i < values.size(); ++i) column.setText(i, values[i]);
  const NodeColouring colouring(values.size(), column);
  std::vector<std::string> legend;
  for (const auto &entry : colouring.legend()) legend.push_back(entry.text);
  // Numbers come first by value, so 9 precedes 10 and 2e1 counts as 20; as texts they would sort
  // differently. The repeated 9 has one entry. Texts follow in byte order, capitals before small
  // letters, and "inf" is ranked among them.
  EXPECT_EQ(legend,
            (std::vector<std::string>{"-1.5", "9", "10", "2e1", "(empty)", "B", "a", "b", "inf"}));
}

TEST(Pictures, ValuesBeyondThePaletteAndMissingValuesAreGrey) {
  const std::size_t count = NodeColouring::paletteSize() + 3;
  AttributeColumn column("name", AttributeColumn::Kind::Text);
  for (std::size_t i = 0; i < count; ++i) column.setText(i, "v" + std::to_string(i));
  // Skips index `count`, which leaves that node without a value, and gives the last node a text
  // that is already in use.
  column.setText(count + 1, "v0");
  const NodeColouring colouring(count + 2, column); // node `count` has no value
  const auto &legend = colouring.legend();
  // There are three more distinct values than palette colours. The legend has one entry per
  // palette colour, one that gathers the three others and one for the missing value, which makes
  // two more than the palette.
  ASSERT_EQ(legend.size(), NodeColouring::paletteSize() + 2);
  EXPECT_EQ(legend[legend.size() - 2].text, "other (3 more values)");
  // v0, v1, v10, v11, ... in lexical order: v7, v8 and v9 are beyond the palette.
  EXPECT_EQ(legend.back().text, "(no value)");
  EXPECT_EQ(packed(colouring.colourOf(9)), packed(legend[legend.size() - 2].colour));
  EXPECT_EQ(packed(colouring.colourOf(count)), packed(legend.back().colour));
  // Equal texts share a colour however far apart their nodes are.
  EXPECT_EQ(packed(colouring.colourOf(count + 1)), packed(colouring.colourOf(0)));
}

// Counts exact matches only, so pixels blended at a disc's rim are left out.
std::size_t pixelsOfColour(const Png &png, std::uint32_t colour) {
  return std::count(png.pixels.begin(), png.pixels.end(), colour);
}

TEST(Pictures, NodesAreDrawnOverEdgesAndThirdCoordinateIsIgnored) {
  GraphDocument document;
  for (const char *id : {"a", "b", "c"}) document.nodeFor(id);
  vlt::LayoutProperty layout(&document.graph);
  layout.setNodeValue(vlt::node(0), {0, 0, 5});
  layout.setNodeValue(vlt::node(1), {10, 0, -3});
  layout.setNodeValue(vlt::node(2), {5, 10, 100});
  ScratchFolder folder;
  const DrawOptions options{"", "", 600, 600};
  // The reference picture has to be written before any edge is added. The loops after it add nine
  // edges, self-loops and both directions included.
  writeAndRead(folder.path("bare.png"), OutputFormat::PNG, document, layout, true, options);
  // Edges through every node centre; drawn last they would tint the discs.
  for (std::uint32_t i = 0; i < 3; ++i)
    for (std::uint32_t j = 0; j < 3; ++j) document.graph.addEdge(vlt::node(i), vlt::node(j));
  writeAndRead(folder.path("3d.png"), OutputFormat::PNG, document, layout, true, options);
  const std::uint32_t nodeColour = packed(NodeColouring(3).colourOf(0));
  const std::size_t discPixels = pixelsOfColour(loadPng(folder.path("bare.png")), nodeColour);
  // Guards the comparison below, which would also hold if neither picture showed a disc.
  EXPECT_GT(discPixels, 3u * 20);
  // A line painted across a disc would change some of its pixels and lower the count.
  EXPECT_EQ(pixelsOfColour(loadPng(folder.path("3d.png")), nodeColour), discPixels);

  // Flattening the layout and passing false for 3D must not change a single byte of the file,
  // which shows that z affects neither the position nor the size of what is drawn.
  for (vlt::node n : document.graph.nodes()) {
    vlt::Coord flat = layout.getNodeValue(n);
    flat[2] = 0;
    layout.setNodeValue(n, flat);
  }
  writeAndRead(folder.path("2d.png"), OutputFormat::PNG, document, layout, false, options);
  EXPECT_EQ(fileText(folder.path("3d.png")), fileText(folder.path("2d.png")));
}

// With no node, one node or five at the same point, the extent is zero on both axes, so a scale
// can't come from dividing the area by it.
TEST(Pictures, LayoutsWithoutExtentDrawInTheMiddle) {
  for (unsigned nodes : {0u, 1u, 5u}) {
    SCOPED_TRACE(nodes);
    GraphDocument document;
    for (unsigned i = 0; i < nodes; ++i) document.nodeFor("n" + std::to_string(i));
    // Both ends of this edge coincide, so it has neither length nor direction.
    if (nodes > 1) document.graph.addEdge(vlt::node(0), vlt::node(1));
    vlt::LayoutProperty layout(&document.graph);
    layout.setAllNodeValue(vlt::Coord(3, -4, 0));
    ScratchFolder folder;
    writeAndRead(folder.path("d.png"), OutputFormat::PNG, document, layout, false,
                 {"", "", 600, 300});
    const Png png = loadPng(folder.path("d.png"));
    ASSERT_EQ(png.width, 600);
    const std::uint32_t centre = png.at(300, 150);
    // (300, 150) is the middle of a 600 by 300 picture. Coinciding discs cover it whatever their
    // shared position is, and without nodes the background shows.
    EXPECT_EQ(centre, nodes ? packed(NodeColouring(1).colourOf(0)) : 0xffffffu);
  }
}

TEST(Pictures, TextThatCairoWouldRefuseIsCleanedBeforeDrawing) {
  GraphDocument document;
  document.nodeFor("a");
  document.nodeFor("b");
  auto &group = document.nodeColumn("group", AttributeColumn::Kind::Text);
  // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. The next value breaks off a three-byte
  // sequence after two bytes, then adds a line break and a very long run of letters.
  group.setText(0, "bad \xff\xfe byte");
  group.setText(1, "cut \xe2\x82 sequence\nand a line break " + std::string(200, 'x'));
  vlt::LayoutProperty layout(&document.graph);
  layout.setNodeValue(vlt::node(1), {1, 1, 0});
  ScratchFolder folder;
  for (const char *file : {"t.png", "t.svg", "t.pdf"}) {
    std::string error;
    // The attribute serves for both colour and label, so the damaged texts pass through the legend
    // as well as the node labels.
    EXPECT_TRUE(writeGraphFile(folder.path(file).string(), *outputFormatFromName(file), document,
                               layout, false, {"group", "group", 400, 300}, error))
        << error;
  }
}

TEST(Pictures, FrameKeepsTheAspectAndFitsTheArea) {
  vlt::Graph graph;
  graph.addNodes(2);
  vlt::LayoutProperty layout(&graph);
  layout.setNodeValue(vlt::node(0), {0, 0, 0});
  layout.setNodeValue(vlt::node(1), {4, 1, 0});
  // The extent is 4 by 1 and the area 400 by 400, so the scale is the smaller of 100 and 400. The
  // width is filled from 10 to 410. The height takes 100 of 400, leaving 150 above and below: y =
  // 1 lands at 20 + 150 = 170 and y = 0 at 270.
  const PictureFrame frame(graph, layout, {10, 20, 400, 400});
  EXPECT_DOUBLE_EQ(frame.pictureX(0), 10);
  EXPECT_DOUBLE_EQ(frame.pictureX(4), 410);
  EXPECT_DOUBLE_EQ(frame.pictureY(0), 270) << "centred vertically, y up";
  EXPECT_DOUBLE_EQ(frame.pictureY(1), 170);
}

TEST(Pictures, UnknownAttributesAreNamedWithTheAvailableOnes) {
  auto document = awkwardDocument();
  auto layout = awkwardLayout(*document);
  ScratchFolder folder;
  struct Case {
    DrawOptions options;
    const char *expected;
  };
  const Case cases[] = {
      {{"colour", "", 100, 100},
       "no node attribute \"colour\" to colour by (node attributes: label, value, x)"},
      {{"", "name", 100, 100},
       "no node attribute \"name\" to label nodes with (node attributes: label, value, x)"},
      {{"", "", 0, 100}, "picture size 0x100 is out of range (16 to 16384 a side)"},
      {{"", "", 100, 100, "label"}, "node attribute \"label\" for --size-by is not numeric"},
      {{"", "", 100, 100, "size"}, "no node attribute \"size\" for --size-by"}};
  for (const Case &c : cases) {
    std::string error;
    EXPECT_FALSE(writeGraphFile(folder.path("u.svg").string(), OutputFormat::SVG, *document,
                                *layout, false, c.options, error));
    EXPECT_EQ(error, folder.path("u.svg").string() + " not written: " + c.expected);
  }
  // A refused write leaves nothing behind in the folder, not even an empty or partial file.
  EXPECT_TRUE(folder.fileNames().empty());
}

} // namespace

namespace {
/// Cairo and fontconfig keep fonts cached for the life of the process; the
/// leak checker would count them, so they are released once all tests are done.
class CairoCaches : public testing::Environment {
public:
  void TearDown() override {
    // Cairo's cached fonts refer to fontconfig's objects, so cairo lets go of them before
    // fontconfig shuts down. Both calls need every cairo object of the tests to be destroyed
    // already.
    cairo_debug_reset_static_data();
    FcFini();
  }
};
// Registration happens while static variables are initialised, ahead of the test run. GoogleTest
// takes ownership of the object, so it is not deleted here, and the variable exists only for this
// side effect.
[[maybe_unused]] testing::Environment *const cairoCaches =
    testing::AddGlobalTestEnvironment(new CairoCaches);
} // namespace
