/*
 * Checks the shapes of the Python arrays and copies them into a graph document with a layout
 * beside it. The order matters: nodes come first, since edges refer to them by index and the
 * columns are measured against their number, and the layout is attached to the finished graph. A
 * misfit throws from the constructor, so no half-filled document reaches a caller.
 */
#include "ViewDocument.h"

#include <cmath>
#include <pybind11/stl.h>

namespace py = pybind11;

ViewDocument::ViewDocument(const Edges &edges, const Positions &positions,
                           const std::vector<std::string> &ids, const py::list &columns,
                           bool directed) {
  const std::size_t n = ids.size();
  document_.directed = directed;
  // The dimension count is tested first because shape(1) throws an index error on a
  // one-dimensional array. With no nodes the shape must still be (0, 2) or (0, 3).
  if (positions.ndim() != 2 || std::size_t(positions.shape(0)) != n ||
      (positions.shape(1) != 2 && positions.shape(1) != 3))
    throw py::value_error("positions must be an (n, 2) or (n, 3) array for the " +
                          std::to_string(n) + " nodes");
  // An empty array passes in any shape, since numpy makes an empty list one-dimensional.
  if (edges.size() > 0 && (edges.ndim() != 2 || edges.shape(1) != 2))
    throw py::value_error("edges must be an (m, 2) array");
  document_.reserveNodes(n);
  for (const std::string &id : ids) document_.addNewNode(id);
  const std::uint32_t *ends = edges.data();
  // The c_style flag makes the data contiguous by rows, so edge k has its ends at 2k and 2k + 1.
  // [[0, 1], [1, 2]] is read as 0, 1, 1, 2, and i = 2 is edge 1.
  for (py::ssize_t i = 0; i < edges.size(); i += 2) {
    if (ends[i] >= n || ends[i + 1] >= n)
      throw py::value_error("edge " + std::to_string(i / 2) + " names a node outside 0.." +
                            std::to_string(n) + " - 1");
    document_.graph.addEdge(vlt::node(ends[i]), vlt::node(ends[i + 1]));
  }
  is3D_ = positions.shape(1) == 3;
  layout_.emplace(&document_.graph, "viewLayout");
  const auto xyz = positions.unchecked<2>();
  for (std::size_t v = 0; v < n; ++v)
    layout_->setNodeValue(
        vlt::node(std::uint32_t(v)),
        vlt::Coord(float(xyz(v, 0)), float(xyz(v, 1)), is3D_ ? float(xyz(v, 2)) : 0.0f));
  for (const py::handle &column : columns) {
    const auto pair = column.cast<py::tuple>();
    addColumn(pair[0].cast<std::string>(), pair[1]);
  }
}

void ViewDocument::addColumn(const std::string &name, const py::handle &values) {
  const std::size_t n = document_.nodeIds.size();
  // A numpy array is taken as numbers, and integers are converted to double; other values must
  // convert to a list of strings or None.
  if (py::isinstance<py::array>(values)) {
    const auto numbers = values.cast<py::array_t<double, py::array::c_style>>();
    if (std::size_t(numbers.size()) != n)
      throw py::value_error("attribute \"" + name + "\" has " + std::to_string(numbers.size()) +
                            " values for " + std::to_string(n) + " nodes");
    AttributeColumn &target = document_.nodeColumn(name, AttributeColumn::Kind::Number);
    target.reserve(n);
    // NaN leaves the node without a value: [1.5, NaN, 2] sets nodes 0 and 2 only. In the text
    // branch None does the same, while an empty string counts as a value.
    for (std::size_t v = 0; v < n; ++v)
      if (!std::isnan(numbers.data()[v])) target.setNumber(v, numbers.data()[v]);
    return;
  }
  const auto texts = values.cast<std::vector<std::optional<std::string>>>();
  if (texts.size() != n)
    throw py::value_error("attribute \"" + name + "\" has " + std::to_string(texts.size()) +
                          " values for " + std::to_string(n) + " nodes");
  AttributeColumn &target = document_.nodeColumn(name, AttributeColumn::Kind::Text);
  target.reserve(n);
  for (std::size_t v = 0; v < n; ++v)
    if (texts[v]) target.setText(v, *texts[v]);
}
