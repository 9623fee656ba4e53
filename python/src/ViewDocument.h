#pragma once
// A graph from Python as velto-layout's writers read it, so that the page of
// velto.show() and the colours of velto.draw() come from the tool's own code.
#include <cstdint>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <string>
#include <vector>
#include <velto/LayoutProperty.h>

#include "GraphDocument.h"
#include "LaidOutGraph.h"

/// Nodes 0..n-1 named by their ids, the edges in array order, one node
/// column per attribute and the positions of a layout. O(n + m) to build.
class ViewDocument {
public:
  using Edges = pybind11::array_t<std::uint32_t, pybind11::array::c_style>;
  using Positions = pybind11::array_t<double, pybind11::array::c_style>;

  /// `edges` is (m, 2) with ends below ids.size(); `positions` (n, 2) or
  /// (n, 3); `columns` a list of (name, values), the values a float64 array
  /// (NaN: no value) or a list of str or None. ValueError when they do not fit.
  ViewDocument(const Edges &edges, const Positions &positions, const std::vector<std::string> &ids,
               const pybind11::list &columns, bool directed);
  ViewDocument(const ViewDocument &) = delete;
  ViewDocument &operator=(const ViewDocument &) = delete;

  const GraphDocument &document() const { return document_; }
  LaidOutGraph laidOut() const { return {document_, *layout_, is3D_}; }

private:
  void addColumn(const std::string &name, const pybind11::handle &values);

  GraphDocument document_;
  std::optional<vlt::LayoutProperty> layout_;
  bool is3D_ = false;
};
