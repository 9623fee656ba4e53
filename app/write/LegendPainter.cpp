/*
 * Measures and draws the colour legend with cairo. The constructor copies what it needs from the
 * colouring and fixes the font size, from which all spacing is derived. measure() and paint() use
 * the same spacing helpers, so a change to the layout in one must be matched in the other. Texts
 * go either to cairo or to the SVG text layer, but their widths are taken from cairo's current
 * font in both cases.
 */
#include "LegendPainter.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "PictureText.h"

namespace {
constexpr std::size_t MAX_TEXT = 36;
/// Text shrinks with the picture only down to a size that stays readable.
constexpr double MIN_TEXT_UNIT = 0.75;

void useFont(cairo_t *cr, double size, bool bold) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// `size` and `bold` reach only the text layer; for cairo the caller must have called useFont()
// with the same values.
void showText(cairo_t *cr, SvgTextLayer *texts, double x, double y, const std::string &text,
              double size, bool bold, const Rgb &ink) {
  if (texts) {
    texts->add({x, y, text, size, bold, ink, 0});
    return;
  }
  cairo_set_source_rgb(cr, ink.red, ink.green, ink.blue);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

/// At most four significant digits: a bar's ends, not the data.
std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

// Uses the font set last on `cr`. The advance, unlike the inked width, counts leading and trailing
// space.
double textWidth(cairo_t *cr, const std::string &text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}
} // namespace

// A unit of 1 gives 13-point text; at 0.5 the lower limit applies and gives 13 * 0.75 = 9.75.
LegendPainter::LegendPainter(std::string title, const NodeColouring &colouring, double unit)
    : title_(displayText(title, MAX_TEXT)), ramp_(colouring.kind() == NodeColouring::Kind::Ramp),
      low_(shortNumber(colouring.rampLow())), high_(shortNumber(colouring.rampHigh())),
      entries_(colouring.legend()), fontSize_(13 * std::max(unit, MIN_TEXT_UNIT)) {
  for (auto &entry : entries_) entry.text = displayText(entry.text, MAX_TEXT);
}

// The title is measured in bold and the entries in regular type, as paint() draws them; the widest
// part sets the width.
Box LegendPainter::measure(cairo_t *cr) const {
  useFont(cr, fontSize_, true);
  double width = textWidth(cr, title_);
  useFont(cr, fontSize_, false);
  const double swatchSpace = fontSize_ * 1.4;
  for (const auto &entry : entries_)
    width = std::max(width, swatchSpace + textWidth(cr, entry.text));
  if (ramp_) width = std::max(width, barWidth());
  const double height = lineHeight() * double(entries_.size() + 1) + barHeight();
  // The subtraction trims the bottom, leaving 1.25 font sizes between the last entry's baseline
  // and the edge.
  return {0, 0, width + 2 * padding(), height + 2 * padding() - fontSize_ * 0.4};
}

void LegendPainter::paint(cairo_t *cr, double right, double top, SvgTextLayer *texts) const {
  const Box size = measure(cr);
  const double left = right - size.width;
  cairo_rectangle(cr, left, top, size.width, size.height);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
  // Keeps the rectangle as the current path, so that the stroke below outlines it.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  cairo_set_line_width(cr, std::max(0.5, fontSize_ / 13));
  cairo_stroke(cr);

  double baseline = top + padding() + fontSize_ * 0.8;
  useFont(cr, fontSize_, true);
  showText(cr, texts, left + padding(), baseline, title_, fontSize_, true, {0.15, 0.15, 0.15});

  // The regular font must be set before paintBar(), which measures the high value with it.
  useFont(cr, fontSize_, false);
  if (ramp_) paintBar(cr, left + padding(), baseline + fontSize_ * 0.6, texts);
  // Adds nothing without a ramp, so the entries then follow the title directly.
  baseline += barHeight();
  const double swatchRadius = fontSize_ * 0.42;
  for (const auto &entry : entries_) {
    baseline += lineHeight();
    cairo_arc(cr, left + padding() + swatchRadius, baseline - fontSize_ * 0.35, swatchRadius, 0,
              2 * std::numbers::pi);
    cairo_set_source_rgb(cr, entry.colour.red, entry.colour.green, entry.colour.blue);
    cairo_fill(cr);
    showText(cr, texts, left + padding() + fontSize_ * 1.4, baseline, entry.text, fontSize_, false,
             {0.2, 0.2, 0.2});
  }
}

void LegendPainter::paintBar(cairo_t *cr, double left, double top, SvgTextLayer *texts) const {
  const std::vector<Rgb> &stops = NodeColouring::rampStops();
  cairo_pattern_t *gradient = cairo_pattern_create_linear(left, 0, left + barWidth(), 0);
  // Spreads the stops evenly from 0 to 1; with nine stops they are 1/8 apart.
  for (std::size_t i = 0; i < stops.size(); ++i)
    cairo_pattern_add_color_stop_rgb(gradient, double(i) / double(stops.size() - 1), stops[i].red,
                                     stops[i].green, stops[i].blue);
  cairo_rectangle(cr, left, top, barWidth(), fontSize_);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  // Drops only this function's reference; cairo holds its own for as long as the pattern is the
  // source.
  cairo_pattern_destroy(gradient);
  const double baseline = top + fontSize_ * 2;
  const Rgb ink{0.2, 0.2, 0.2};
  showText(cr, texts, left, baseline, low_, fontSize_, false, ink);
  // Subtracting the text's width aligns the high value with the bar's right end.
  showText(cr, texts, left + barWidth() - textWidth(cr, high_), baseline, high_, fontSize_, false,
           ink);
}
