/*
 * Turns plain arrays and lists from Python into either a complete HTML page or the numbers a
 * picture needs for its nodes. Both entry points build a ViewDocument from their arguments, then
 * run the same check on the colour and size choices before using them, so a bad choice raises the
 * same ValueError in each. One then hands the document and its layout to the HTML writer; the
 * other copies colours and radii into new numpy arrays. No state outlives a call.
 */
#include "ViewBindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <sstream>
#include <stdexcept>

#include "HtmlWriter.h"
#include "NodeColouring.h"
#include "NodeSizes.h"
#include "ViewDocument.h"

namespace py = pybind11;

namespace {

/// ValueError when the document cannot be coloured or sized as asked.
void checkDrawing(const GraphDocument &document, const DrawOptions &options) {
  std::string error;
  // The sizes are checked only once the colouring has passed, so `error` holds the first failure
  // and the exception names one problem at a time.
  if (!NodeColouring::check(document, options.colorBy, error) ||
      !NodeSizes::check(document, options.sizeBy, error))
    throw py::value_error(error);
}

std::string page(const ViewDocument::Edges &edges, const ViewDocument::Positions &positions,
                 const std::vector<std::string> &ids, const py::list &columns, bool directed,
                 const std::string &colorBy, const std::string &labels, const std::string &sizeBy) {
  std::string error;
  // Asked before the graph is built, so that a call that can't produce a page fails without the
  // O(n + m) work. This becomes a RuntimeError, while bad arguments give a ValueError.
  if (!HtmlWriter::available(error)) throw std::runtime_error(error);
  const ViewDocument view(edges, positions, ids, columns, directed);
  DrawOptions options;
  options.colorBy = colorBy;
  options.labels = labels;
  options.sizeBy = sizeBy;
  checkDrawing(view.document(), options);
  std::ostringstream out;
  if (!HtmlWriter(options, PageOptions{}).write(out, view.laidOut(), error))
    throw std::runtime_error(error);
  // Calling str() on an rvalue lets the stream give up its buffer, which spares a copy of a large
  // page where the library supports it.
  return std::move(out).str();
}

// The switch has no default, so compilers can warn when a new kind lacks a name.
const char *kindName(NodeColouring::Kind kind) {
  switch (kind) {
  case NodeColouring::Kind::Categories: return "categories";
  case NodeColouring::Kind::Ramp: return "ramp";
  case NodeColouring::Kind::Single: break;
  }
  return "single";
}

py::dict nodeStyles(const ViewDocument::Edges &edges, const ViewDocument::Positions &positions,
                    const std::vector<std::string> &ids, const py::list &columns,
                    const std::string &colorBy, const std::string &sizeBy) {
  // Colours and sizes do not depend on the edges' direction.
  const ViewDocument view(edges, positions, ids, columns, false);
  DrawOptions options;
  options.colorBy = colorBy;
  options.sizeBy = sizeBy;
  checkDrawing(view.document(), options);
  // Built only after checkDrawing has accepted `colorBy` and `sizeBy` for this document.
  const NodeColouring colouring = NodeColouring::of(view.document(), colorBy);
  const NodeSizes sizes(view.document(), sizeBy);
  const std::size_t n = ids.size();
  py::array_t<double> colours({py::ssize_t(n), py::ssize_t{3}});
  py::array_t<double> radii{static_cast<py::ssize_t>(n)};
  // Unchecked access tests the number of dimensions once, here, and no index after that. The loop
  // must therefore stay below n, the length both arrays were made with; with no nodes they have
  // shapes (0, 3) and (0).
  auto rgb = colours.mutable_unchecked<2>();
  auto radius = radii.mutable_unchecked<1>();
  for (std::size_t v = 0; v < n; ++v) {
    const Rgb &c = colouring.colourOf(v);
    rgb(v, 0) = c.red;
    rgb(v, 1) = c.green;
    rgb(v, 2) = c.blue;
    radius(v) = sizes.radius(v);
  }
  py::list legend;
  for (const NodeColouring::LegendEntry &entry : colouring.legend())
    legend.append(py::make_tuple(entry.text, hexText(entry.colour)));
  py::list ramp;
  // The stops, like the low and high values below, are filled in whatever the kind, so the dict
  // has the same keys for each colouring.
  for (const Rgb &stop : NodeColouring::rampStops()) ramp.append(hexText(stop));
  py::dict styles;
  styles["colours"] = colours;
  styles["legend"] = legend;
  styles["kind"] = kindName(colouring.kind());
  styles["ramp"] = ramp;
  styles["low"] = colouring.rampLow();
  styles["high"] = colouring.rampHigh();
  styles["radii"] = radii;
  return styles;
}

} // namespace

void defineViewFunctions(py::module_ &module) {
  // The py::arg names are the keywords Python callers use, and they must follow the order of the
  // C++ parameters. The edge array type does not force casts, so an int64 array is refused with a
  // TypeError instead of being narrowed to uint32.
  module.def("page", &page, py::arg("edges"), py::arg("positions"), py::arg("ids"),
             py::arg("columns"), py::arg("directed"), py::arg("color_by"), py::arg("labels"),
             py::arg("size_by"),
             "The HTML view's page (velto-layout -o NAME.html) of nodes named by `ids`, joined "
             "by `edges` (uint32, m x 2), at `positions` (n x 2 or 3), with the node attributes "
             "`columns` [(name, float64 array with NaN for none, or list of str or None)].");
  module.def("node_styles", &nodeStyles, py::arg("edges"), py::arg("positions"), py::arg("ids"),
             py::arg("columns"), py::arg("color_by"), py::arg("size_by"),
             "The pictures' node colours (n x 3, 0..1), legend [(text, '#rrggbb')], colouring "
             "kind, ramp stops and range, and disc radii (picture units of a 1200-point "
             "picture), for the same arguments as page().");
}
