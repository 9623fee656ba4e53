/*
 * Declares the node shape parameters, fetches them from a parameter set and fills a DiscLayout
 * from them. The constructor just takes the pointers, so a caller asks problem() first and goes on
 * to read() when the answer is empty: read() dereferences the half-heights whenever half-widths
 * are given, and needs properties that belong to the graph being read.
 */
#include "NodeShapeParameters.h"

#include <utility>

namespace overlap {

namespace {

// declare() and the constructor must agree on these keys, or a value that was set would not be
// found; texts that spell a name out have to change along with it.
const char *const RADIUS = "node radius";
const char *const HALF_WIDTH = "box half-width";
const char *const HALF_HEIGHT = "box half-height";
const char *const OFFSET = "box offset";

} // namespace

void NodeShapeParameters::declare(vlt::WithParameter &plugin) {
  plugin.addInParameter<vlt::DoubleProperty *>(
      RADIUS,
      "The radius of each node's disc, 0 or more. Without it every node gets a quarter of the "
      "median edge length.",
      "", false);
  plugin.addInParameter<vlt::DoubleProperty *>(
      HALF_WIDTH,
      "Half the width of each node's box, 0 or more; with \"box half-height\" the nodes are "
      "boxes rather than discs.",
      "", false);
  plugin.addInParameter<vlt::DoubleProperty *>(
      HALF_HEIGHT, "Half the height of each node's box, 0 or more; goes with \"box half-width\".",
      "", false);
  plugin.addInParameter<vlt::LayoutProperty *>(
      OFFSET,
      "Where each node's box is centred, from the node (x and y); without it on the node. A "
      "node's disc with its label to the right makes a box centred right of the node.",
      "", false);
}

NodeShapeParameters::NodeShapeParameters(const vlt::DataSet *dataSet) {
  if (!dataSet) return;
  dataSet->get(RADIUS, radii_);
  dataSet->get(HALF_WIDTH, halfWidths_);
  dataSet->get(HALF_HEIGHT, halfHeights_);
  dataSet->get(OFFSET, offsets_);
}

std::string NodeShapeParameters::problem(const vlt::Graph &graph) const {
  const std::pair<const vlt::PropertyInterface *, const char *> given[] = {
      {radii_, RADIUS}, {halfWidths_, HALF_WIDTH}, {halfHeights_, HALF_HEIGHT}, {offsets_, OFFSET}};
  for (const auto &[property, name] : given)
    if (property && property->getGraph() != &graph)
      return std::string("\"") + name + "\" does not belong to the graph being laid out";
  // An exclusive or on the pointers being null: a width without a height gives false != true and
  // is refused.
  if (!halfWidths_ != !halfHeights_)
    return "\"box half-width\" and \"box half-height\" go together: give both or neither";
  if (offsets_ && !halfWidths_) return "\"box offset\" places boxes: give the box sizes too";
  if (radii_ && halfWidths_)
    return "\"node radius\" and the box sizes both give the nodes' shapes: give one of them";
  return "";
}

bool NodeShapeParameters::read(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                               const vlt::BooleanProperty *skip, DiscLayout &discs,
                               std::string &error) const {
  // Boxes too start from DiscLayout::read(), which supplies the centres and fixed flags;
  // readBoxes() then adds the sizes, and is skipped when the first read fails.
  return discs.read(graph, layout, radii_, skip, error) &&
         (!halfWidths_ || discs.readBoxes(graph, *halfWidths_, *halfHeights_, offsets_, error));
}

} // namespace overlap
