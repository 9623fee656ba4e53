/*
 * Draws a laid-out graph onto a cairo surface in three passes, edges, nodes and labels, so that
 * later passes cover earlier ones. paint maps layout positions into the drawing area with one
 * PictureFrame that the passes share, and asks the progress callback along the way whether to go
 * on. On image surfaces, large counts take a route that writes pixels directly. Measuring and
 * drawing labels set the same font and shorten texts the same way, so the room found matches what
 * is drawn. The painter keeps references to graph, colouring and sizes, which must outlive it.
 */
#include "GraphPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DiscRaster.h"
#include "EdgeRaster.h"
#include "LabelPlacement.h"
#include "PictureText.h"

namespace {
constexpr std::size_t MAX_LABEL = 40;
constexpr double REFERENCE_AREA = GraphPainter::REFERENCE_SIDE * GraphPainter::REFERENCE_SIDE;
/// Text shrinks with the picture only down to a size that stays readable.
constexpr double MIN_TEXT_UNIT = 0.75;
} // namespace

GraphPainter::GraphPainter(const LaidOutGraph &graph, const NodeColouring &colouring,
                           const NodeSizes &sizes, const AttributeColumn *labels,
                           const DrawOptions &options, double unit)
    : graph_(graph), colouring_(colouring), sizes_(sizes), labels_(labels),
      nodeRoomScale_(options.nodeRoomScale), allLabels_(options.allLabels),
      progress_(options.progress), unit_(unit) {
  // At unit 2 the label size is 20; at 0.5 it stops at 7.5 instead of 5.
  labelSize_ = 10 * std::max(unit, MIN_TEXT_UNIT);
}

// With a room scale, radii are layout lengths and grow with the frame's scale; unit_ then plays no
// part. Otherwise they are picture lengths times unit_.
double GraphPainter::radiusOf(std::size_t node, const PictureFrame &frame) const {
  return nodeRoomScale_ ? sizes_.radius(node) * *nodeRoomScale_ * frame.scale()
                        : sizes_.radius(node) * unit_;
}

double GraphPainter::layoutUnitsPerPixel(const LaidOutGraph &graph, double scale) {
  const vlt::Graph &g = graph.document.graph;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  // The first node seeds the box; starting from the zeros would pull the origin into it.
  bool first = true;
  for (vlt::node n : g.nodes()) {
    const vlt::Coord &p = graph.position(n);
    minX = first ? p.x() : std::min(minX, p.x());
    maxX = first ? p.x() : std::max(maxX, p.x());
    minY = first ? p.y() : std::min(minY, p.y());
    maxY = first ? p.y() : std::max(maxY, p.y());
    first = false;
  }
  // The difference is taken in double, since that of two finite floats far apart can overflow a
  // float.
  const double extent = std::max(double(maxX) - minX, double(maxY) - minY) * scale;
  const double radius = nodeRadiusFor(g.nodeCount(), 1);
  const double side = REFERENCE_SIDE - 2 * (MARGIN + radius);
  // For 100 nodes the radius is 7.2, so side is 1200 - 2 * 31.2 = 1137.6 and an extent of 2275.2
  // gives 2. No nodes, a single point or an infinite extent gives 1.
  return extent > 0 && std::isfinite(extent) ? extent / side : 1;
}

double GraphPainter::nodeRadiusFor(std::size_t nodeCount, double unit) {
  // About a twentieth of the room each node would have on a uniform grid.
  const double n = std::max<std::size_t>(1, nodeCount);
  // This is 72 / sqrt(n) before the clamp: 100 nodes get 7.2, fewer than 52 stay at 10, and from
  // 8100 on it is 0.8.
  return std::clamp(0.06 * std::sqrt(REFERENCE_AREA / n), 0.8, 10.0) * unit;
}

double GraphPainter::edgeOpacityFor(std::size_t edgeCount) {
  // 10000 edges give 0.3. The upper limit holds up to 2500 edges, the lower one from a million on.
  return std::clamp(30 / std::sqrt(std::max<std::size_t>(1, edgeCount)), 0.03, 0.6);
}

double GraphPainter::edgeWidthFor(std::size_t edgeCount, double unit) {
  const double m = std::max<std::size_t>(1, edgeCount);
  // 256 edges give 0.75; up to 16 edges the width is 1.5, and from 20736 on it is 0.25, each times
  // unit.
  return std::clamp(3 / std::pow(m, 0.25), 0.25, 1.5) * unit;
}

std::optional<std::size_t> GraphPainter::paint(cairo_t *cr, const Box &area, const Box &picture,
                                               const std::vector<Box> &keepClear,
                                               SvgTextLayer *texts) const {
  const PictureFrame frame(graph_.document.graph, graph_.layout, area);
  if (!paintEdges(cr, frame)) return std::nullopt;
  paintNodes(cr, frame);
  if (!report(STEPS - 1)) return std::nullopt;
  const std::size_t leftOut = labels_ ? paintLabels(cr, frame, picture, keepClear, texts) : 0;
  // A stop at this last report also returns nothing, though the drawing is then complete.
  if (!report(STEPS)) return std::nullopt;
  return leftOut;
}

// Cairo requires a flush before its pixels are touched from outside and mark_dirty afterwards.
// Blending happens only once the raster is done, so a drawing stopped here leaves the surface
// without any edges.
bool GraphPainter::rasterEdges(cairo_t *cr, const PictureFrame &frame) const {
  cairo_surface_t *surface = cairo_get_target(cr);
  cairo_surface_flush(surface);
  EdgeRaster raster(cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface));
  const bool done = raster.draw(
      graph_, frame, edgeOpacityFor(graph_.document.graph.edgeCount()),
      [this](unsigned wave, unsigned waves) { return report(wave * (STEPS - 2) / waves); });
  if (!done) return false;
  raster.blendOnto(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                   EDGE_INK);
  cairo_surface_mark_dirty(surface);
  return true;
}

bool GraphPainter::paintEdges(cairo_t *cr, const PictureFrame &frame) const {
  const vlt::Graph &g = graph_.document.graph;
  // Arrowheads are left out there: at such counts they would be specks.
  if (g.edgeCount() >= RASTER_EDGES &&
      cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE)
    return rasterEdges(cr, frame);
  cairo_set_source_rgba(cr, EDGE_INK.red, EDGE_INK.green, EDGE_INK.blue,
                        edgeOpacityFor(g.edgeCount()));
  cairo_set_line_width(cr, edgeWidthFor(g.edgeCount(), unit_));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // One stroke per edge, so that overlapping edges add up to darker bundles.
  const std::uint32_t m = g.edgeCount();
  unsigned reported = 0;
  for (std::uint32_t id = 0; id < m; ++id) {
    // The product needs 64 bits, since id * 8 passes 32 bits from 536870912 on. With 1000 edges,
    // id 125 is the first to report step 1 and id 875 step 7; step 8 comes after the loop.
    if (const unsigned step = unsigned(std::uint64_t(id) * (STEPS - 2) / m); step > reported) {
      if (!report(step)) return false;
      reported = step;
    }
    const auto &[source, target] = g.edgeEnds(vlt::edge(id));
    // With round caps, a line of no length would show as a dot.
    if (source == target) continue;
    const vlt::Coord &a = graph_.position(source), &b = graph_.position(target);
    const double ax = frame.pictureX(a.x()), ay = frame.pictureY(a.y());
    const double bx = frame.pictureX(b.x()), by = frame.pictureY(b.y());
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_stroke(cr);
    if (graph_.document.directed) paintArrowhead(cr, ax, ay, bx, by, radiusOf(target.id, frame));
  }
  return report(STEPS - 2);
}

// A filled triangle whose tip touches the target's rim. It is long enough to
// read on a thin edge and never longer than a third of the edge, so that
// short edges in dense clusters keep their line.
void GraphPainter::paintArrowhead(cairo_t *cr, double fromX, double fromY, double toX, double toY,
                                  double targetRadius) const {
  const double dx = toX - fromX, dy = toY - fromY;
  const double length = std::hypot(dx, dy);
  // With unit 1, target radius 5 and length 30 the size is min(8, 10) = 8: the tip lies 5 from the
  // target's centre and the base 13.
  const double size = std::min(std::max(4.0 * unit_, 1.6 * targetRadius), length / 3);
  // Coinciding ends leave here too, so the division by length below is not by zero. With radius 5
  // and length 6, size is 2 and 6 <= 6 returns.
  if (length <= targetRadius + size / 2) return; // the ends overlap: no direction to show
  const double ux = dx / length, uy = dy / length;
  const double tipX = toX - ux * targetRadius, tipY = toY - uy * targetRadius;
  const double baseX = tipX - ux * size, baseY = tipY - uy * size;
  const double half = size * 0.4;
  cairo_move_to(cr, tipX, tipY);
  cairo_line_to(cr, baseX - uy * half, baseY + ux * half);
  cairo_line_to(cr, baseX + uy * half, baseY - ux * half);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// At unit 1 a radius of 2.5 gets a rim of 0.5, and one of 10 a rim of 1.8.
double GraphPainter::rimWidth(double radius) const {
  // A white rim keeps overlapping nodes apart; tiny nodes would vanish in it.
  return radius >= 2.5 * std::max(unit_, 1.0) ? std::max(0.5, radius * 0.18) : 0;
}

void GraphPainter::rasterNodes(cairo_t *cr, const PictureFrame &frame) const {
  const vlt::Graph &g = graph_.document.graph;
  std::vector<DiscRaster::Disc> discs(g.nodeCount());
  for (vlt::node n : g.nodes()) {
    const vlt::Coord &p = graph_.position(n);
    const float radius = float(radiusOf(n.id, frame));
    const Rgb &c = colouring_.colourOf(n.id);
    discs[n.id] = {float(frame.pictureX(p.x())), float(frame.pictureY(p.y())), radius,
                   float(rimWidth(radius)),
                   std::uint32_t(colourByte(c.red)) << 16 |
                       std::uint32_t(colourByte(c.green)) << 8 | std::uint32_t(colourByte(c.blue))};
  }
  cairo_surface_t *surface = cairo_get_target(cr);
  // DiscRaster writes into the surface's memory, so cairo must first finish pending drawing, such
  // as the edges.
  cairo_surface_flush(surface);
  DiscRaster::draw(discs, cairo_image_surface_get_data(surface),
                   cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                   cairo_image_surface_get_stride(surface));
  cairo_surface_mark_dirty(surface);
}

void GraphPainter::paintNodes(cairo_t *cr, const PictureFrame &frame) const {
  if (graph_.document.graph.nodeCount() >= RASTER_NODES &&
      cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE)
    return rasterNodes(cr, frame);
  for (vlt::node n : graph_.document.graph.nodes()) {
    const vlt::Coord &p = graph_.position(n);
    const double radius = radiusOf(n.id, frame);
    const double rim = rimWidth(radius);
    cairo_new_sub_path(cr);
    cairo_arc(cr, frame.pictureX(p.x()), frame.pictureY(p.y()), radius, 0, 2 * std::numbers::pi);
    const Rgb &colour = colouring_.colourOf(n.id);
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
    if (rim == 0) {
      cairo_fill(cr);
      continue;
    }
    // Keeps the circle as the path for the rim; the stroke centres on it, so half the rim lies
    // outside the radius.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, rim);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
  }
}

void GraphPainter::useLabelFont(cairo_t *cr) const {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, labelSize_);
  // Unhinted metrics are the same on every surface, so a PNG and an SVG of
  // one layout place the same labels.
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double GraphPainter::widestLabel(cairo_t *cr) const {
  if (!labels_) return 0;
  useLabelFont(cr);
  double widest = 0;
  cairo_text_extents_t extents;
  for (vlt::node n : graph_.document.graph.nodes()) {
    if (!labels_->has(n.id)) continue;
    cairo_text_extents(cr, displayText(labels_->text(n.id), MAX_LABEL).c_str(), &extents);
    widest = std::max(widest, extents.x_advance);
  }
  // The room a label to the right of its node needs from the node's centre: radius, text and 0.3
  // of the label size, which covers labelGap's 0.2.
  return widest + largestRadius() + 0.3 * labelSize_;
}

std::vector<std::optional<LabelPlacement::Extent>> GraphPainter::labelExtents(cairo_t *cr) const {
  std::vector<std::optional<LabelPlacement::Extent>> found(graph_.document.graph.nodeCount());
  if (!labels_) return found;
  useLabelFont(cr);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_text_extents_t extents;
  for (vlt::node n : graph_.document.graph.nodes()) {
    if (!labels_->has(n.id)) continue;
    cairo_text_extents(cr, displayText(labels_->text(n.id), MAX_LABEL).c_str(), &extents);
    found[n.id] = LabelPlacement::Extent{extents.x_advance, font.ascent, font.descent};
  }
  return found;
}

std::vector<std::uint32_t> GraphPainter::labelOrder() const {
  const vlt::Graph &g = graph_.document.graph;
  std::vector<std::uint32_t> order;
  for (vlt::node n : g.nodes())
    if (labels_->has(n.id)) order.push_back(n.id);
  // Plain sizes_ radii suffice, as radiusOf multiplies each by one common factor. Stability keeps
  // the order of nodes() between ties.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (sizes_.radius(a) != sizes_.radius(b)) return sizes_.radius(a) > sizes_.radius(b);
    return g.degree(vlt::node(a)) > g.degree(vlt::node(b));
  });
  return order;
}

std::size_t GraphPainter::paintLabels(cairo_t *cr, const PictureFrame &frame, const Box &picture,
                                      const std::vector<Box> &keepClear,
                                      SvgTextLayer *texts) const {
  useLabelFont(cr);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const vlt::Graph &g = graph_.document.graph;
  // Left empty when all labels are wanted: picture and keepClear then have no effect and nothing
  // is left out.
  std::optional<LabelPlacement> placement;
  if (!allLabels_) {
    std::vector<LabelPlacement::Disc> discs(g.nodeCount());
    for (vlt::node n : g.nodes()) {
      const vlt::Coord &p = graph_.position(n);
      discs[n.id] = {frame.pictureX(p.x()), frame.pictureY(p.y()), radiusOf(n.id, frame)};
    }
    // Padding keeps the white halos of neighbouring labels off each other's glyphs.
    placement.emplace(std::move(discs), picture, labelPadding(), 3 * labelSize_);
    // Registered before the first place call, so that no label settles there first.
    for (const Box &box : keepClear) placement->keepClear(box);
  }
  std::size_t leftOut = 0;
  cairo_text_extents_t extents;
  for (std::uint32_t id : labelOrder()) {
    std::string text = displayText(labels_->text(id), MAX_LABEL);
    const vlt::Coord &p = graph_.position(vlt::node(id));
    const double x = frame.pictureX(p.x()), y = frame.pictureY(p.y());
    const double gap = labelGap();
    if (!placement) {
      // For label size 10, radius 5 and a centre at x = 100 the text starts at 107, with its
      // baseline 3.5 below the centre, which puts the letters about level with the node.
      paintLabel(cr, x + radiusOf(id, frame) + gap, y + 0.35 * labelSize_, std::move(text), texts);
      continue;
    }
    cairo_text_extents(cr, text.c_str(), &extents);
    const auto at = placement->place(id, {extents.x_advance, font.ascent, font.descent}, gap);
    if (at)
      paintLabel(cr, at->x, at->y, std::move(text), texts);
    else
      ++leftOut;
  }
  return leftOut;
}

void GraphPainter::paintLabel(cairo_t *cr, double x, double y, std::string text,
                              SvgTextLayer *texts) const {
  // A white halo under each text keeps it readable across edges.
  const double halo = 0.25 * labelSize_;
  const Rgb ink{0.12, 0.12, 0.12};
  if (texts) {
    texts->add({x, y, std::move(text), labelSize_, false, ink, halo});
    return;
  }
  // The halo is a stroke centred on the glyph outlines: at label size 10 it is 2.5 wide, 1.25 of
  // it outside the letters. It must come before the fill, or it would cover the ink.
  cairo_set_line_width(cr, halo);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, ink.red, ink.green, ink.blue);
  cairo_fill(cr);
}
