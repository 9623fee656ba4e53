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
    cairo_status_t status = cairo_status(cr.get());
    if (status != CAIRO_STATUS_SUCCESS) {
      error = std::string("drawing failed: ") + cairo_status_to_string(status);
      return false;
    }
  }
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

bool PictureWriter::draw(cairo_t *cr, const LaidOutGraph &graph, SvgTextLayer *texts) const {
  const GraphDocument &document = graph.document;
  const double width = options_.width, height = options_.height;
  const double unit = std::min(width, height) / GraphPainter::REFERENCE_SIDE;
  const NodeColouring colouring = NodeColouring::of(document, options_.colorBy);
  const bool colourLegend = colouring.kind() != NodeColouring::Kind::Single;
  AttributeColumn nodeIds(NODE_IDS, AttributeColumn::Kind::Text);
  const AttributeColumn *labels = nullptr;
  if (labelsAreNodeIds(document, options_)) {
    for (std::size_t i = 0; i < document.nodeIds.size(); ++i)
      nodeIds.setText(i, document.nodeIds[i]);
    labels = &nodeIds;
  } else if (!options_.labels.empty()) {
    labels = document.findNodeColumn(options_.labels);
  }
  const NodeSizes sizes(document, options_.sizeBy);
  const GraphPainter painter(graph, colouring, sizes, labels, options_, unit);

  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  const double margin = GraphPainter::MARGIN * unit + painter.largestRadius();
  Box area{margin, margin, width - 2 * margin, height - 2 * margin};
  // Labels run to the right of their nodes; the legend takes a column on the right.
  area.width -= std::min(painter.widestLabel(cr), width / 4);
  const LegendPainter legend(NodeColouring::attributeOf(document, options_.colorBy), colouring,
                             unit);
  if (colourLegend) area.width -= std::min(legend.measure(cr).width + 24 * unit, width / 3);
  area.width = std::max(area.width, 1.0);
  area.height = std::max(area.height, 1.0);
  std::vector<Box> keepClear;
  const double legendRight = width - 24 * unit, legendTop = 24 * unit;
  if (colourLegend) {
    const Box size = legend.measure(cr);
    keepClear.push_back({legendRight - size.width, legendTop, size.width, size.height});
  }
  const std::optional<std::size_t> leftOut =
      painter.paint(cr, area, {0, 0, width, height}, keepClear, texts);
  if (!leftOut) return false;
  if (colourLegend) legend.paint(cr, legendRight, legendTop, texts);
  if (*leftOut > 0 && options_.notice)
    options_.notice(std::to_string(*leftOut) + (*leftOut == 1 ? " label" : " labels") +
                    " left out where they would cover another label or a node (--labels-all " +
                    "draws every one)");
  return true;
}
