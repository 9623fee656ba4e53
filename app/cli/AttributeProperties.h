#pragma once
// Host properties made from the input file's attributes, for the property
// parameters of a layout: edge weights, nodes that keep their place, and
// start positions.
#include <memory>
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutProperty.h>

#include "GraphDocument.h"

/// Builds the properties on the document's graph and owns them; each build
/// reads every element once (O(n) or O(m)) and on failure says which element
/// of which file is wrong, in one line.
class AttributeProperties {
public:
  /// `fileLabel` names the input in errors ("-" for standard input).
  AttributeProperties(GraphDocument &document, std::string fileLabel);

  /// "edge weight" from the numbers of edge attribute `name`.
  bool buildEdgeWeights(const std::string &name, std::string &error);
  /// "skip nodes" from node attribute `name` (true/false or 1/0; a node without it moves).
  bool buildSkipNodes(const std::string &name, std::string &error);
  /// "initial layout" from node attributes x, y and, when the file has it, z;
  /// without x and y, from graph-tool's `pos` vectors.
  bool buildInitialLayout(std::string &error);

  /// Stores every property built so far under its parameter name.
  void addTo(vlt::DataSet &set) const;

private:
  std::string edgeText(vlt::edge e) const;
  std::string attributeNames(bool nodes) const;
  bool buildInitialLayoutFromVector(const AttributeColumn &vector, std::string &error);

  GraphDocument &document_;
  std::string file_;
  std::unique_ptr<vlt::DoubleProperty> edgeWeights_;
  std::unique_ptr<vlt::BooleanProperty> skipNodes_;
  std::unique_ptr<vlt::LayoutProperty> initialLayout_;
};
