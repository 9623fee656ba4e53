#include "LabelAdjust.h"

#include <algorithm>
#include <cmath>

#include "PictureFrame.h"

namespace {
/// Until a round fits, the next goes this much beyond the guessed fixed
/// point: g grows ever more steeply towards it, and the guess from a line
/// falls short.
constexpr double OVERSHOOT = 0.05;
/// Without a line to guess from (the first round, or one as steep as
/// g(s) = s), the next round sizes its boxes this many times larger.
constexpr double JUMP = 1.5;
/// A line steeper than this meets g(s) = s too far out to trust.
constexpr double MAX_SLOPE = 0.95;
/// A round fits when it is drawn at least this much below its boxes' scale:
/// the offsets of the boxes are floats.
constexpr double SLACK = 1e-4;
/// The boxes end at most this much larger than the labels need.
constexpr double TOLERANCE = 0.05;
} // namespace

LabelAdjust::LabelAdjust(GraphDocument &document, vlt::LayoutProperty &layout,
                         const DrawOptions &draw)
    : document_(document), layout_(layout),
      room_(PictureWriter(OutputFormat::PNG, draw).nodeRoom({document, layout, false})),
      halfWidth_(&document.graph, "box half-width"),
      halfHeight_(&document.graph, "box half-height"), offset_(&document.graph, "box offset") {}

LabelAdjust::Extent LabelAdjust::extentOf(const vlt::LayoutProperty &layout) const {
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (vlt::node n : document_.graph.nodes()) {
    const vlt::Coord p = layout.getNodeValue(n);
    minX = std::min<double>(minX, p.x());
    maxX = std::max<double>(maxX, p.x());
    minY = std::min<double>(minY, p.y());
    maxY = std::max<double>(maxY, p.y());
  }
  return {maxX - minX, maxY - minY, (minX + maxX) / 2, (minY + maxY) / 2};
}

bool LabelAdjust::anyPinned(const vlt::BooleanProperty *skip) const {
  if (!skip) return false;
  const auto nodes = document_.graph.nodes();
  return std::any_of(nodes.begin(), nodes.end(),
                     [skip](vlt::node n) { return skip->getNodeValue(n); });
}

double LabelAdjust::cover() const {
  double area = 0;
  for (const Box &box : room_.boxes) area += box.width * box.height;
  return area / (room_.area.width * room_.area.height);
}

double LabelAdjust::drawnScale() const {
  return 1 / PictureFrame(document_.graph, layout_, room_.area).scale();
}

// Picture boxes have y down, the layout has y up.
void LabelAdjust::sizeBoxes(double scale) {
  for (unsigned v = 0; v < document_.graph.nodeCount(); ++v) {
    const Box &box = room_.boxes[v];
    const vlt::node n(v);
    halfWidth_.setNodeValue(n, box.width / 2 * scale);
    halfHeight_.setNodeValue(n, box.height / 2 * scale);
    offset_.setNodeValue(n, vlt::Coord(static_cast<float>((box.left + box.width / 2) * scale),
                                       static_cast<float>(-(box.top + box.height / 2) * scale)));
  }
}

// With g(s) the scale a round with boxes at scale s is drawn at: g(s) > s
// for the start's own scale, and once the boxes set the drawing's extent
// g(s) is about a constant times s, give or take a few percent from round to
// round (removal is no smooth function of its sizes). Until a round fits,
// the next scale is where the line through the last two rounds meets
// g(s) = s, a little further out; then the bracket between the largest
// scale that did not fit and the smallest that did is halved (in ratio)
// until it is TOLERANCE wide. The smallest scale that fitted is kept, the
// drawing least spread; when none did, the round whose labels came nearest.
bool LabelAdjust::run(LayoutAdjustment &adjustment, const vlt::BooleanProperty *skip, bool packs,
                      float aspect, std::string &problem) {
  vlt::LayoutProperty start(&document_.graph, "start"), best(&document_.graph, "best");
  start = layout_;
  double scale = drawnScale(), lower = scale, upper = INFINITY, nearest = INFINITY;
  double seconds = 0, lastScale = 0, lastDrawn = 0;
  OverlapFigures bestFigures;
  for (rounds_ = 1;; ++rounds_) {
    layout_ = start;
    if (!runRound(adjustment, skip, packs, aspect, scale, problem)) return false;
    seconds += figures_.seconds;
    const double drawn = drawnScale(), ratio = drawn / scale;
    // Boxes already apart at the scale they are drawn at fit as they are.
    const bool fit = ratio * (1 + SLACK) <= 1 || (figures_.pairsBefore == 0 && ratio <= 1);
    if (fit ? scale < upper : upper == INFINITY && ratio < nearest) {
      best = layout_;
      bestFigures = figures_;
      scale_ = scale;
      nearest = ratio;
    }
    if (fit)
      upper = std::min(upper, scale);
    else if (scale < upper)
      lower = std::max(lower, scale);
    if (upper <= lower * (1 + TOLERANCE) || rounds_ == MAX_ROUNDS) break;
    const double next = upper < INFINITY ? std::sqrt(lower * upper)
                                         : fixedPointGuess(lastScale, lastDrawn, scale, drawn);
    lastScale = scale;
    lastDrawn = drawn;
    scale = next;
  }
  fits_ = upper < INFINITY;
  sizeBoxes(scale_);
  layout_ = best;
  figures_ = bestFigures;
  figures_.seconds = seconds;
  if (!anyPinned(skip)) restoreAspect(start);
  return true;
}

// Wide labels part more pairs sideways than up, so the drawing comes out
// wider than it went in and leaves the frame's height unused; stretching
// the short axis parts every pair further, leaves the scale the pictures
// draw it at (set by the long axis) as it is, and gives the drawing back the
// shape it had, as far as the frame allows.
void LabelAdjust::restoreAspect(const vlt::LayoutProperty &start) {
  const Extent before = extentOf(start), after = extentOf(layout_);
  if (!(before.width > 0 && before.height > 0 && after.width > 0 && after.height > 0)) return;
  const double aspect = after.width / after.height, wanted = before.width / before.height;
  const double frame = room_.area.width / room_.area.height;
  const bool wider = aspect > wanted;
  // The factor on y (wider) or x (taller), at most what fills the frame.
  const double factor =
      wider ? std::min(aspect / wanted, aspect / frame) : std::min(wanted / aspect, frame / aspect);
  if (!(factor > 1)) return;
  for (unsigned v = 0; v < document_.graph.nodeCount(); ++v) {
    const vlt::Coord p = layout_.getNodeValue(vlt::node(v));
    const double x = wider ? p.x() : after.centreX + (p.x() - after.centreX) * factor;
    const double y = wider ? after.centreY + (p.y() - after.centreY) * factor : p.y();
    layout_.setNodeValue(vlt::node(v),
                         vlt::Coord(static_cast<float>(x), static_cast<float>(y), p.z()));
  }
}

bool LabelAdjust::runRound(LayoutAdjustment &adjustment, const vlt::BooleanProperty *skip,
                           bool packs, float aspect, double scale, std::string &problem) {
  sizeBoxes(scale);
  return adjustment.removeOverlaps(boxes(), skip, figures_, problem) &&
         (!packs || adjustment.pack(boxes(), aspect, problem));
}

double LabelAdjust::fixedPointGuess(double scale0, double drawn0, double scale1, double drawn1) {
  const double slope = (drawn1 - drawn0) / (scale1 - scale0);
  const double crossing = (drawn1 - slope * scale1) / (1 - slope);
  const double guess = scale0 > 0 && slope >= 0 && slope < MAX_SLOPE && std::isfinite(crossing)
                           ? std::max(crossing, drawn1)
                           : JUMP * drawn1;
  return guess * (1 + OVERSHOOT);
}
