#pragma once
// Pictures of a layout: PNG, SVG and PDF through cairo.
#include <cairo.h>
#include <ostream>
#include <string>

#include "GraphWriter.h"
#include "LaidOutGraph.h"
#include "PictureFrame.h"
#include "SvgTextLayer.h"

/// Draws the graph fitted to the page with a margin, on white: edges (with
/// arrowheads when directed), then nodes coloured by `colorBy` (legend on the
/// right) and sized by `sizeBy` (NodeSizes), then `labels` ("id": the node ids). SVG texts are
/// <text> elements. A 3D layout is drawn as its projection on x and y. Sizes are pixels for PNG and
/// points for SVG and PDF. O(n + m) drawing plus the encoder's time.
class PictureWriter {
public:
  /// Picture sides, in pixels or points. Below 16 nothing can be told apart;
  /// 16384 is well inside cairo's 32767 and a PDF reader's page limits.
  static constexpr unsigned MIN_SIDE = 16;
  static constexpr unsigned MAX_SIDE = 16384;
  /// A PNG is drawn in memory at 4 bytes a pixel and then encoded: 64 Mpx
  /// (e.g. 8192x8192) keeps that at 256 MiB.
  static constexpr unsigned long long MAX_PNG_PIXELS = 64ULL << 20;
  /// Above this many edges an SVG or PDF is drawn with a warning: browsers
  /// and PDF readers take many seconds for each view of such a file.
  static constexpr std::size_t MANY_VECTOR_EDGES = 200000;

  /// False with a one-line `error` when `width` x `height` lies outside the
  /// limits above for `format` (always true for formats that are no picture);
  /// checked before any layout is run.
  static bool checkSize(OutputFormat format, unsigned width, unsigned height, std::string &error);

  PictureWriter(OutputFormat format, const DrawOptions &options)
      : format_(format), options_(options) {}
  /// False with a one-line `error` when an option names no node attribute or the size is unusable.
  static bool checkOptions(const GraphDocument &document, const DrawOptions &options,
                           std::string &error);
  /// `--labels id` draws the file's node ids, unless a node attribute has that name.
  static constexpr char NODE_IDS[] = "id";
  static bool labelsAreNodeIds(const GraphDocument &document, const DrawOptions &options);
  bool write(std::ostream &out, const LaidOutGraph &graph, std::string &error) const;

  /// The room each node takes in a labelled picture of this size: its disc
  /// at its picture size and its label beside it where the placement tries
  /// it first, with the label's padding, as a box around the node's centre
  /// in picture units (y down); and the area the layout is fitted into.
  struct NodeRoom {
    Box area;
    double unit; ///< GraphPainter's unit of these pictures
    std::vector<Box> boxes;
  };
  NodeRoom nodeRoom(const LaidOutGraph &graph) const;

private:
  /// False when the progress callback stopped the drawing.
  bool draw(cairo_t *cr, const LaidOutGraph &graph, SvgTextLayer *texts) const;
  OutputFormat format_;
  DrawOptions options_;
};
