#pragma once
// Text of an SVG picture as <text> elements rather than glyph outlines.
#include <string>
#include <vector>

#include "Rgb.h"

/// Collects the texts of a picture while cairo draws its shapes, and puts
/// them into cairo's SVG as <text> elements: cairo's SVG surface draws every
/// glyph as an outline, which makes labels unsearchable, unselectable and
/// large (2.3 MB for football's labels, 0.3 MB as text). Positions are in the
/// picture's user units, baseline-left as for cairo_show_text. O(texts).
class SvgTextLayer {
public:
  struct Text {
    double x, y;      ///< start of the baseline
    std::string text; ///< valid UTF-8 (PictureText's displayText)
    double size;
    bool bold;
    Rgb fill;
    double halo; ///< width of a white outline under the text; 0 for none
  };

  void add(Text text) { texts_.push_back(std::move(text)); }
  /// `svg` as cairo wrote it, with the texts inserted before its closing tag,
  /// in the order they were added (later ones on top).
  std::string insertInto(const std::string &svg) const;

private:
  std::vector<Text> texts_;
};
