#pragma once
// From layout coordinates to picture coordinates.
#include <velto/LayoutProperty.h>

/// A rectangle of the picture.
struct Box {
  double left, top, width, height;
};

/// Scales the bounding box of all x, y positions uniformly (aspect kept) to
/// fill `area`, centred, with y pointing up as in Graphviz. A drawing with no
/// extent on one axis is scaled by the other; a single point (or no node)
/// lands in the centre. O(n) to build, O(1) per point.
class PictureFrame {
public:
  PictureFrame(const vlt::Graph &graph, const vlt::LayoutProperty &layout, const Box &area);

  double pictureX(float x) const { return offsetX_ + (x - minX_) * scale_; }
  double pictureY(float y) const { return offsetY_ - (y - minY_) * scale_; }
  /// Picture units per layout unit.
  double scale() const { return scale_; }

private:
  double minX_ = 0, minY_ = 0, scale_ = 1, offsetX_ = 0, offsetY_ = 0;
};
