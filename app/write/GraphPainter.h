#pragma once
// Edges, nodes and labels of a laid-out graph on a cairo surface.
#include <cairo.h>

#include "GraphWriter.h"
#include "LabelPlacement.h"
#include "LaidOutGraph.h"
#include "NodeColouring.h"
#include "NodeSizes.h"
#include "PictureFrame.h"
#include "SvgTextLayer.h"

/// Edges first, as straight thin lines whose opacity and width fall with the
/// edge count so that dense regions read as darker rather than as a solid
/// mass, with an arrowhead at the target's rim when the graph is directed;
/// then nodes as filled circles of their NodeSizes; then labels, each where
/// LabelPlacement finds it room (or all to the right of their nodes).
/// Sizes follow `unit` (1 for a 1200-point picture). O(n + m) drawing calls.
class GraphPainter {
public:
  GraphPainter(const LaidOutGraph &graph, const NodeColouring &colouring, const NodeSizes &sizes,
               const AttributeColumn *labels, const DrawOptions &options, double unit);

  /// The colour of edges; their opacity and width for a graph of `edgeCount`
  /// edges, and the node radius for `nodeCount` nodes, at `unit`.
  static constexpr Rgb EDGE_INK{0.22, 0.24, 0.30};
  static double edgeOpacityFor(std::size_t edgeCount);
  static double edgeWidthFor(std::size_t edgeCount, double unit);
  static double nodeRadiusFor(std::size_t nodeCount, double unit);
  /// The side of the picture that `unit` 1 stands for, and the margin around
  /// the drawing at that unit (the node radius comes on top).
  static constexpr double REFERENCE_SIDE = 1200;
  static constexpr double MARGIN = 24;
  /// Layout units per pixel of a picture at unit 1 of `graph` (its larger
  /// x/y extent over the drawing area), scaled by `scale`; 1 for a graph
  /// without extent. Other formats size their nodes and edges by it, in the
  /// proportion the pictures give them.
  static double layoutUnitsPerPixel(const LaidOutGraph &graph, double scale = 1);

  /// The largest node radius at this unit: the room a node may take beyond its centre.
  double largestRadius() const { return sizes_.largest() * unit_; }
  /// Widest label as drawn with `cr`'s fonts, 0 without labels.
  double widestLabel(cairo_t *cr) const;
  /// Each node's label as drawn with `cr`'s fonts (none for a node without
  /// one), by host id.
  std::vector<std::optional<LabelPlacement::Extent>> labelExtents(cairo_t *cr) const;
  /// The gap between a disc and its label, and the padding around a label
  /// that keeps it off other labels.
  double labelGap() const { return 0.2 * labelSize_; }
  double labelPadding() const { return 0.12 * labelSize_; }
  /// Draws into `area`; labels stay inside `picture` and off the boxes of
  /// `keepClear`, and go to `texts` when given (SVG), else through cairo.
  /// Returns the number of labels left out for want of room; none when
  /// `progress` stopped the drawing.
  std::optional<std::size_t> paint(cairo_t *cr, const Box &area, const Box &picture,
                                   const std::vector<Box> &keepClear, SvgTextLayer *texts) const;
  /// From this many edges on, PNG edges take EdgeRaster's route.
  static constexpr std::size_t RASTER_EDGES = 100000;
  /// From this many nodes on, PNG nodes take DiscRaster's route.
  static constexpr std::size_t RASTER_NODES = 50000;
  /// Steps of the drawing that `progress` hears: the edges in eight, then
  /// the nodes, then the labels.
  static constexpr unsigned STEPS = 10;

private:
  /// False when `progress` stopped it.
  bool paintEdges(cairo_t *cr, const PictureFrame &frame) const;
  bool rasterEdges(cairo_t *cr, const PictureFrame &frame) const;
  bool report(unsigned done) const { return !progress_ || progress_(done, STEPS); }
  void paintNodes(cairo_t *cr, const PictureFrame &frame) const;
  void rasterNodes(cairo_t *cr, const PictureFrame &frame) const;
  /// Width of the white rim of a node of `radius`, 0 for none.
  double rimWidth(double radius) const;
  void paintArrowhead(cairo_t *cr, double fromX, double fromY, double toX, double toY,
                      double targetRadius) const;
  std::size_t paintLabels(cairo_t *cr, const PictureFrame &frame, const Box &picture,
                          const std::vector<Box> &keepClear, SvgTextLayer *texts) const;
  /// Nodes with a label, those whose label goes first in front: larger
  /// nodes, then higher degrees, then the file's order.
  std::vector<std::uint32_t> labelOrder() const;
  void paintLabel(cairo_t *cr, double x, double y, std::string text, SvgTextLayer *texts) const;
  /// Radius of `node` as drawn in `frame`.
  double radiusOf(std::size_t node, const PictureFrame &frame) const;
  void useLabelFont(cairo_t *cr) const;

  const LaidOutGraph &graph_;
  const NodeColouring &colouring_;
  const NodeSizes &sizes_;
  const AttributeColumn *labels_;
  std::optional<double> nodeRoomScale_;
  bool allLabels_;
  std::function<bool(unsigned, unsigned)> progress_;
  double unit_;
  double labelSize_;
};
