#include "SvgTextLayer.h"

#include <cstdio>

namespace {

/// XML text: markup characters as entities; U+FFFE and U+FFFF, which XML
/// does not allow, as '?'.
std::string escaped(const std::string &text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (text.compare(i, 2, "\xef\xbf") == 0 && i + 2 < text.size() &&
        (text[i + 2] == '\xbe' || text[i + 2] == '\xbf')) {
      result += '?';
      i += 2;
      continue;
    }
    switch (c) {
    case '&': result += "&amp;"; break;
    case '<': result += "&lt;"; break;
    case '>': result += "&gt;"; break;
    default: result += c;
    }
  }
  return result;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

} // namespace

std::string SvgTextLayer::insertInto(const std::string &svg) const {
  const std::size_t end = svg.rfind("</svg>");
  if (texts_.empty() || end == std::string::npos) return svg;
  // One group sets what all texts share; xml:space keeps runs of blanks.
  std::string layer = "<g font-family=\"sans-serif\" xml:space=\"preserve\">\n";
  for (const Text &t : texts_) {
    layer += "<text x=\"" + number(t.x) + "\" y=\"" + number(t.y) + "\" font-size=\"" +
             number(t.size) + "\"" + (t.bold ? " font-weight=\"bold\"" : "") + " fill=\"" +
             hexText(t.fill) + "\"";
    // paint-order draws the white outline under the fill, as the PNG's halo.
    if (t.halo > 0)
      layer += " stroke=\"#ffffff\" stroke-opacity=\"0.85\" stroke-width=\"" + number(t.halo) +
               "\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
    layer += ">" + escaped(t.text) + "</text>\n";
  }
  layer += "</g>\n";
  return svg.substr(0, end) + layer + svg.substr(end);
}
