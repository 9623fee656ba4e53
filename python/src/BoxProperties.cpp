/*
 * Splits the flat box array into the three properties that the parameter set and the adjustment
 * take. With an empty array every pointer stays null, which is what given() and boxes() report.
 */
#include "BoxProperties.h"

BoxProperties::BoxProperties(vlt::Graph &graph, const std::vector<double> &boxes) {
  if (boxes.empty()) return;
  halfWidth_ = std::make_unique<vlt::DoubleProperty>(&graph, "box half-width");
  halfHeight_ = std::make_unique<vlt::DoubleProperty>(&graph, "box half-height");
  offset_ = std::make_unique<vlt::LayoutProperty>(&graph, "box offset");
  const double *box = boxes.data();
  // Node 2 reads values 8 to 11, so `boxes` must hold four per node, as ArrayGraph::check()
  // ensures.
  for (std::uint32_t v = 0; v < graph.nodeCount(); ++v, box += 4) {
    halfWidth_->setNodeValue(vlt::node(v), box[0]);
    halfHeight_->setNodeValue(vlt::node(v), box[1]);
    offset_->setNodeValue(vlt::node(v),
                          vlt::Coord(static_cast<float>(box[2]), static_cast<float>(box[3])));
  }
  boxes_ = std::make_unique<NodeBoxes>(NodeBoxes{*halfWidth_, *halfHeight_, *offset_});
}

// Needs given() to be true, or it would set null pointers.
void BoxProperties::setIn(vlt::DataSet &parameters) const {
  parameters.set("box half-width", halfWidth_.get());
  parameters.set("box half-height", halfHeight_.get());
  parameters.set("box offset", offset_.get());
}

void BoxProperties::removeFrom(vlt::DataSet &parameters) {
  for (const char *name : {"box half-width", "box half-height", "box offset"})
    parameters.remove(name);
}
