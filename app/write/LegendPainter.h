#pragma once
// The box that tells which colour stands for which value.
#include <cairo.h>
#include <string>

#include "NodeColouring.h"
#include "PictureFrame.h"
#include "SvgTextLayer.h"

/// A titled box: for a ramp, a colour bar with its lowest and highest value
/// below it; then one line per legend entry, a swatch like a node and the
/// value beside it. Sizes follow `unit` (1 for a 1200-point picture).
class LegendPainter {
public:
  LegendPainter(std::string title, const NodeColouring &colouring, double unit);
  /// Width and height of the box as it will be drawn with `cr`'s fonts.
  Box measure(cairo_t *cr) const;
  /// Draws the box with its top right corner at (right, top); its texts go
  /// to `texts` when given (SVG), else through cairo.
  void paint(cairo_t *cr, double right, double top, SvgTextLayer *texts) const;

private:
  double lineHeight() const { return fontSize_ * 1.55; }
  double padding() const { return fontSize_ * 0.9; }
  double barWidth() const { return fontSize_ * 10; }
  /// Height the colour bar and its ends take, 0 without a ramp.
  double barHeight() const { return ramp_ ? lineHeight() * 2 : 0; }
  void paintBar(cairo_t *cr, double left, double top, SvgTextLayer *texts) const;
  std::string title_;
  bool ramp_;
  std::string low_, high_;
  std::vector<NodeColouring::LegendEntry> entries_;
  double fontSize_;
};
