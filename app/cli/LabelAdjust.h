#pragma once
// "Label Adjust": nodes moved apart until every label fits beside its node,
// at the size the pictures will draw it.
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutProperty.h>

#include "GraphWriter.h"
#include "LaidOutGraph.h"
#include "LayoutAdjustment.h"
#include "PictureWriter.h"

/// Overlap removal in which every node is the box of its disc and its label
/// (PictureWriter::nodeRoom), in layout units at the scale the pictures draw
/// the result at. Removal spreads the drawing and the pictures then fit it
/// to their frame, which shrinks it: so the scale is found in rounds, each a
/// removal from the same start, until a round is drawn at no larger a scale
/// than its boxes were sized for, when its labels fit their boxes; then the
/// smallest such scale is narrowed down by bisection (see run). Les
/// misérables and football take six rounds. Labels too many for the frame at
/// any scale end after MAX_ROUNDS with the round that came nearest, and the
/// pictures leave out the labels that do not fit. Each round costs one
/// overlap removal (and one packing).
class LabelAdjust {
public:
  static constexpr unsigned MAX_ROUNDS = 10;

  /// Adjusts `layout` of `document` for pictures drawn with `draw`.
  LabelAdjust(GraphDocument &document, vlt::LayoutProperty &layout, const DrawOptions &draw);
  /// Runs the rounds with `adjustment` on the layout; the components are
  /// packed again after each removal when `packs` (in the shape `aspect`),
  /// with discs that hold the boxes. False with a one-line `problem` when an
  /// algorithm fails.
  bool run(LayoutAdjustment &adjustment, const vlt::BooleanProperty *skip, bool packs,
           float aspect, std::string &problem);

  /// The boxes' area over the area the pictures fit the layout into. From
  /// MAX_COVER on they cannot all fit at any scale: rounds would only spread
  /// the drawing into an even mesh of boxes, and labels would be left out
  /// all the same.
  double cover() const;
  static constexpr double MAX_COVER = 1;

  /// What the last round's removal did; its time is that of all rounds.
  const OverlapFigures &figures() const { return figures_; }
  unsigned rounds() const { return rounds_; }
  /// Whether the labels fit at the scale of the round kept.
  bool fits() const { return fits_; }
  /// Layout units per picture unit at unit 1 at which the discs were sized,
  /// for DrawOptions::nodeRoomScale.
  double nodeRoomScale() const { return room_.unit * scale_; }
  /// The boxes of the round kept, in layout units.
  NodeBoxes boxes() const { return {halfWidth_, halfHeight_, offset_}; }

private:
  struct Extent {
    double width, height, centreX, centreY;
  };
  Extent extentOf(const vlt::LayoutProperty &layout) const;
  bool anyPinned(const vlt::BooleanProperty *skip) const;
  /// Layout units per picture unit at which the pictures draw the layout.
  double drawnScale() const;
  /// Stretches the layout's shorter side back towards the shape of `start`.
  void restoreAspect(const vlt::LayoutProperty &start);
  /// The boxes at `scale`.
  void sizeBoxes(double scale);
  /// One removal (and packing) from the layout as it is, boxes at `scale`.
  bool runRound(LayoutAdjustment &adjustment, const vlt::BooleanProperty *skip, bool packs,
                float aspect, double scale, std::string &problem);
  /// The next scale to try, from the last two rounds (the first at 0 when
  /// there was none): at scale0 drawn at drawn0, at scale1 at drawn1.
  static double fixedPointGuess(double scale0, double drawn0, double scale1, double drawn1);

  GraphDocument &document_;
  vlt::LayoutProperty &layout_;
  PictureWriter::NodeRoom room_;
  vlt::DoubleProperty halfWidth_, halfHeight_;
  vlt::LayoutProperty offset_;
  OverlapFigures figures_;
  unsigned rounds_ = 0;
  bool fits_ = false;
  double scale_ = 1;
};
