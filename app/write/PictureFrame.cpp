/*
 * Finds the bounding box in one pass, takes the smaller of the two axis scales and stores the
 * offsets that pictureX and pictureY start from.
 */
#include "PictureFrame.h"

#include <algorithm>
#include <limits>

PictureFrame::PictureFrame(const vlt::Graph &graph, const vlt::LayoutProperty &layout,
                           const Box &area) {
  double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
  minX_ = minY_ = std::numeric_limits<double>::infinity();
  for (vlt::node n : graph.nodes()) {
    const vlt::Coord &p = layout.getNodeValue(n);
    minX_ = std::min(minX_, double(p.x()));
    maxX = std::max(maxX, double(p.x()));
    minY_ = std::min(minY_, double(p.y()));
    maxY = std::max(maxY, double(p.y()));
  }
  // Without nodes the bounds are still infinite and would make the offsets infinite too.
  if (graph.nodeCount() == 0) minX_ = maxX = minY_ = maxY = 0;
  const double extentX = maxX - minX_, extentY = maxY - minY_;
  double scale = std::numeric_limits<double>::infinity();
  if (extentX > 0) scale = area.width / extentX;
  if (extentY > 0) scale = std::min(scale, area.height / extentY);
  scale_ = scale == std::numeric_limits<double>::infinity() ? 1.0 : scale;
  offsetX_ = area.left + (area.width - extentX * scale_) / 2;
  // The lowest y sits at the bottom: extents 10 by 5 in a 100 by 100 area give scale 10 and
  // offsetY_ = top + 75.
  offsetY_ = area.top + area.height - (area.height - extentY * scale_) / 2;
}
