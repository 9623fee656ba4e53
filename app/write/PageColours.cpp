/*
 * Copies one NodeColouring into the flat fields that the page's data is built from. The attribute
 * name is set only when there is more than one colour to explain, the ramp fields only for a ramp,
 * and without nodes the palette stays empty.
 */
#include "PageColours.h"

PageColours PageColours::of(const GraphDocument &document, const std::string &colorBy) {
  PageColours page;
  const std::size_t n = document.graph.nodeCount();
  const NodeColouring colouring = NodeColouring::of(document, colorBy);
  page.kind = colouring.kind();
  if (page.kind != Kind::Single) page.attribute = NodeColouring::attributeOf(document, colorBy);
  if (n > 0) page.palette = colouring.colours();
  page.codes.resize(n);
  for (std::size_t node = 0; node < n; ++node) page.codes[node] = colouring.colourIndex(node);
  page.legend = colouring.legend();
  if (page.kind == Kind::Ramp) {
    page.rampMin = colouring.rampLow();
    page.rampMax = colouring.rampHigh();
    page.rampStops = NodeColouring::rampStops();
  }
  return page;
}

std::string PageColours::hex(const Rgb &colour) { return hexText(colour); }
