#pragma once
// The box that tells which colour stands for which value.
#include <cairo.h>
#include <string>

#include "NodeColouring.h"
#include "PictureFrame.h"
#include "SvgTextLayer.h"

/// A titled box with one line per legend entry: a swatch like a node and the
/// value beside it. Sizes follow `unit` (1 for a 1200-point picture).
class LegendPainter {
public:
  LegendPainter(std::string title, const std::vector<NodeColouring::LegendEntry> &entries,
                double unit);
  /// Width and height of the box as it will be drawn with `cr`'s fonts.
  Box measure(cairo_t *cr) const;
  /// Draws the box with its top right corner at (right, top); its texts go
  /// to `texts` when given (SVG), else through cairo.
  void paint(cairo_t *cr, double right, double top, SvgTextLayer *texts) const;

private:
  double lineHeight() const { return fontSize_ * 1.55; }
  double padding() const { return fontSize_ * 0.9; }
  std::string title_;
  std::vector<NodeColouring::LegendEntry> entries_;
  double fontSize_;
};
