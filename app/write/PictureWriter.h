#pragma once
// Pictures of a layout: PNG, SVG and PDF through cairo.
#include <cairo.h>
#include <ostream>
#include <string>

#include "GraphWriter.h"
#include "LaidOutGraph.h"

/// Draws the graph fitted to the page with a margin, on white: edges, then
/// nodes coloured by `colorBy` (legend on the right), then `labels`. A 3D
/// layout is drawn as its projection on x and y. Sizes are pixels for PNG and
/// points for SVG and PDF. O(n + m) drawing plus the encoder's time.
class PictureWriter {
public:
  PictureWriter(OutputFormat format, const DrawOptions &options)
      : format_(format), options_(options) {}
  /// False with a one-line `error` when an option names no node attribute or the size is unusable.
  static bool checkOptions(const GraphDocument &document, const DrawOptions &options,
                           std::string &error);
  bool write(std::ostream &out, const LaidOutGraph &graph, std::string &error) const;

private:
  void draw(cairo_t *cr, const LaidOutGraph &graph) const;
  OutputFormat format_;
  DrawOptions options_;
};
