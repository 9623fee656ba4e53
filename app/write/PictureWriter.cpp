/*
 * Draws the graph through cairo as PNG, SVG or PDF, and can check beforehand that the options fit
 * the document. write picks a surface for the format, lets draw paint on it and then finishes it,
 * after which its status is final. draw and nodeRoom both build a PictureParts from the options,
 * so the picture and the room reported for its nodes rest on the same radii, labels and legend.
 * For SVG, texts are collected aside and inserted into cairo's finished output.
 */
#include "PictureWriter.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <memory>
#include <sstream>

#include "GraphPainter.h"
#include "LegendPainter.h"
#include "NodeColouring.h"
#include "NodeSizes.h"

namespace {

// Cairo calls this with each piece of output; `closure` is the std::ostream to write to. A failed
// stream is handed back as a write error, which ends up in the status that write reads.
cairo_status_t writeToStream(void *closure, const unsigned char *data, unsigned int length) {
  auto &out = *static_cast<std::ostream *>(closure);
  out.write(reinterpret_cast<const char *>(data), length);
  return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

std::string nodeAttributeNames(const GraphDocument &document) {
  std::string names;
  for (const auto &column : document.nodeColumns())
    names += (names.empty() ? "" : ", ") + column->name();
  return names.empty() ? "there are no node attributes" : "node attributes: " + names;
}

// An empty name passes, as no attribute was asked for. Otherwise the error also lists the
// attributes there are.
bool checkAttribute(const GraphDocument &document, const std::string &name, const char *use,
                    std::string &error) {
  if (name.empty() || document.findNodeColumn(name)) return true;
  error =
      "no node attribute \"" + name + "\" to " + use + " (" + nodeAttributeNames(document) + ")";
  return false;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t *s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t *c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

/// The node attribute a picture labels its nodes with; `nodeIds` holds the
/// ids when that is what it draws. Null without labels.
const AttributeColumn *labelColumn(const GraphDocument &document, const DrawOptions &options,
                                   AttributeColumn &nodeIds) {
  // The ids have no column of their own here, so they are copied into the caller's, which must
  // outlive the returned pointer.
  if (PictureWriter::labelsAreNodeIds(document, options)) {
    for (std::size_t i = 0; i < document.nodeIds.size(); ++i)
      nodeIds.setText(i, document.nodeIds[i]);
    return &nodeIds;
  }
  return options.labels.empty() ? nullptr : document.findNodeColumn(options.labels);
}

/// What a picture is drawn with, from its options.
struct PictureParts {
  // Members are built in the order they are declared below, so width and height must stay ahead of
  // unit, nodeIds ahead of labels, and colouring, labels and sizes ahead of painter. The shorter
  // side sets the unit: with a reference side of 1200, a 1200 by 600 picture gets 0.5.
  PictureParts(const LaidOutGraph &graph, const DrawOptions &options)
      : width(options.width), height(options.height),
        unit(std::min(width, height) / GraphPainter::REFERENCE_SIDE),
        colouring(NodeColouring::of(graph.document, options.colorBy)),
        labels(labelColumn(graph.document, options, nodeIds)),
        sizes(graph.document, options.sizeBy),
        painter(graph, colouring, sizes, labels, options, unit),
        legend(NodeColouring::attributeOf(graph.document, options.colorBy), colouring, unit) {}

  bool colourLegend() const { return colouring.kind() != NodeColouring::Kind::Single; }
  /// Where the layout is fitted: inside the margin, left of the column that
  /// labels run into and of the legend.
  Box area(cairo_t *cr) const {
    // The largest radius is added so that a disc centred on the area's border still fits in the
    // picture.
    const double margin = GraphPainter::MARGIN * unit + painter.largestRadius();
    Box area{margin, margin, width - 2 * margin, height - 2 * margin};
    // The caps keep long labels or a wide legend from taking the whole picture: at width 1200,
    // labels take at most 300 and the legend at most 400.
    area.width -= std::min(painter.widestLabel(cr), width / 4);
    if (colourLegend()) area.width -= std::min(legend.measure(cr).width + 24 * unit, width / 3);
    // Keeps the area positive, as a PictureFrame scale made from zero or less would collapse or
    // mirror the drawing.
    area.width = std::max(area.width, 1.0);
    area.height = std::max(area.height, 1.0);
    return area;
  }

  double width, height, unit;
  NodeColouring colouring;
  AttributeColumn nodeIds{PictureWriter::NODE_IDS, AttributeColumn::Kind::Text};
  // May point at nodeIds of this same object, so a copied PictureParts would point into the one it
  // came from.
  const AttributeColumn *labels;
  NodeSizes sizes;
  GraphPainter painter;
  LegendPainter legend;
};
} // namespace

bool PictureWriter::checkSize(OutputFormat format, unsigned width, unsigned height,
                              std::string &error) {
  if (format != OutputFormat::SVG && format != OutputFormat::PNG && format != OutputFormat::PDF)
    return true;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width < MIN_SIDE || height < MIN_SIDE || width > MAX_SIDE || height > MAX_SIDE) {
    error = "picture size " + size + " is out of range (" + std::to_string(MIN_SIDE) + " to " +
            std::to_string(MAX_SIDE) + " a side)";
    return false;
  }
  // 1ULL comes first so that the product is computed in at least 64 bits and cannot wrap.
  const unsigned long long pixels = 1ULL * width * height;
  if (format == OutputFormat::PNG && pixels > MAX_PNG_PIXELS) {
    error = "PNG size " + size + " has " + std::to_string(pixels) + " pixels, more than " +
            std::to_string(MAX_PNG_PIXELS) + " (64 Mpx, 256 MiB to draw; e.g. 8192x8192)";
    return false;
  }
  return true;
}

bool PictureWriter::checkOptions(const GraphDocument &document, const DrawOptions &options,
                                 std::string &error) {
  // The sides, before any file is made; a PNG's pixel count is checked where
  // its format is known.
  if (!checkSize(OutputFormat::SVG, options.width, options.height, error)) return false;
  // Stops at the first check that fails, so `error` tells of one problem only.
  return NodeColouring::check(document, options.colorBy, error) &&
         NodeSizes::check(document, options.sizeBy, error) &&
         (labelsAreNodeIds(document, options) ||
          checkAttribute(document, options.labels, "label nodes with", error));
}

bool PictureWriter::labelsAreNodeIds(const GraphDocument &document, const DrawOptions &options) {
  return options.labels == NODE_IDS && !document.findNodeColumn(NODE_IDS);
}

bool PictureWriter::write(std::ostream &out, const LaidOutGraph &graph, std::string &error) const {
  if (!checkSize(format_, options_.width, options_.height, error)) return false;
  const std::size_t edges = graph.document.graph.edgeCount();
  if (format_ != OutputFormat::PNG && edges > MANY_VECTOR_EDGES && options_.notice)
    options_.notice("warning: " + std::to_string(edges) + " edges make " +
                    (format_ == OutputFormat::SVG ? "an SVG" : "a PDF") +
                    " that viewers open slowly or not at all; a PNG (-o NAME.png) or the HTML " +
                    "view (-o NAME.html) shows them at once");
  const double width = options_.width, height = options_.height;
  // Cairo's SVG goes to a buffer first: its texts are put in as <text>
  // elements once cairo has written the shapes.
  std::ostringstream svg;
  SvgTextLayer texts;
  // Must be declared after `svg`: on an early return, destroying the surface can still write to
  // that buffer, which has to outlive it.
  Surface surface;
  switch (format_) {
  case OutputFormat::PNG:
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, options_.width, options_.height));
    break;
  case OutputFormat::SVG:
    surface.reset(cairo_svg_surface_create_for_stream(writeToStream, &svg, width, height));
    break;
  default: // PDF
    surface.reset(cairo_pdf_surface_create_for_stream(writeToStream, &out, width, height));
    break;
  }
  {
    Context cr(cairo_create(surface.get()));
    if (!draw(cr.get(), graph, format_ == OutputFormat::SVG ? &texts : nullptr)) {
      error = "drawing stopped";
      return false;
    }
    // Cairo's drawing calls return no status; the first error sticks to the context, so one look
    // after draw is enough.
    cairo_status_t status = cairo_status(cr.get());
    if (status != CAIRO_STATUS_SUCCESS) {
      error = std::string("drawing failed: ") + cairo_status_to_string(status);
      return false;
    }
  }
  // A PNG has to be encoded before the surface is finished, as a finished surface can no longer be
  // used for that. For SVG and PDF, finishing sends the remaining output, so the surface's status
  // is read only after it.
  cairo_status_t status =
      format_ == OutputFormat::PNG
          ? cairo_surface_write_to_png_stream(surface.get(), writeToStream, &out)
          : CAIRO_STATUS_SUCCESS;
  cairo_surface_finish(surface.get());
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("drawing failed: ") + cairo_status_to_string(status);
    return false;
  }
  if (format_ == OutputFormat::SVG) out << texts.insertInto(svg.str());
  return true;
}

// Measures before it paints: the legend's box is worked out first, so that painter is told which
// space to keep clear, and the legend itself goes on last. Returns false when painter gives no
// count, and then no legend is drawn.
bool PictureWriter::draw(cairo_t *cr, const LaidOutGraph &graph, SvgTextLayer *texts) const {
  const PictureParts parts(graph, options_);
  const double width = parts.width, unit = parts.unit;
  // An RGB24 image starts black and a vector page empty, so the white has to be painted.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  const Box area = parts.area(cr);
  std::vector<Box> keepClear;
  const double legendRight = width - 24 * unit, legendTop = 24 * unit;
  if (parts.colourLegend()) {
    const Box size = parts.legend.measure(cr);
    keepClear.push_back({legendRight - size.width, legendTop, size.width, size.height});
  }
  const std::optional<std::size_t> leftOut =
      parts.painter.paint(cr, area, {0, 0, width, parts.height}, keepClear, texts);
  if (!leftOut) return false;
  if (parts.colourLegend()) parts.legend.paint(cr, legendRight, legendTop, texts);
  if (*leftOut > 0 && options_.notice)
    options_.notice(std::to_string(*leftOut) + (*leftOut == 1 ? " label" : " labels") +
                    " left out where they would cover another label or a node (--labels-all " +
                    "draws every one)");
  return true;
}

// A label goes first to the right of its disc, centred on it (LabelPlacement),
// padded on every side; the gap before it is wider than the padding. Labels
// are measured alike on every surface, the legend is not (a PNG's is
// hinted): the area is the narrower of a PNG's and a vector picture's.
PictureWriter::NodeRoom PictureWriter::nodeRoom(const LaidOutGraph &graph) const {
  // These 1 by 1 surfaces only serve to measure; the callback drops whatever bytes the SVG one
  // produces.
  const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  const Surface vector(cairo_svg_surface_create_for_stream(
      [](void *, const unsigned char *, unsigned) { return CAIRO_STATUS_SUCCESS; }, nullptr, 1,
      1));
  const Context cr(cairo_create(surface.get())), vectorCr(cairo_create(vector.get()));
  const PictureParts parts(graph, options_);
  const Box raster = parts.area(cr.get()), drawn = parts.area(vectorCr.get());
  NodeRoom room{raster.width < drawn.width ? raster : drawn, parts.unit, {}};
  const auto extents = parts.painter.labelExtents(cr.get());
  room.boxes.resize(extents.size());
  for (std::size_t v = 0; v < extents.size(); ++v) {
    const double r = parts.sizes.radius(v) * parts.unit;
    // Boxes are relative to the node's centre, hence the negative left and top. A node without a
    // label keeps just its disc.
    room.boxes[v] = {-r, -r, 2 * r, 2 * r};
    if (!extents[v]) continue;
    const LabelPlacement::Extent &label = *extents[v];
    const double padding = parts.painter.labelPadding();
    // With r 5, ascent 8, descent 4, padding 2, gap 4 and label width 30, half is max(5, 8) = 8
    // and right is 41: the box runs from -5 to 41 and is 16 tall.
    const double half = std::max(r, (label.ascent + label.descent) / 2 + padding);
    const double right = r + parts.painter.labelGap() + label.width + padding;
    room.boxes[v] = {-r, -half, r + right, 2 * half};
  }
  return room;
}
