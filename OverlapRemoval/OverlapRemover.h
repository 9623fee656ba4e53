#pragma once
// Moves discs apart until none overlaps, keeping the drawing's shape.
#include <string>
#include <vector>
#include <velto/PluginProgress.h>

#include "DiscLayout.h"
#include "OverlapScan.h"

namespace overlap {

/// What a removal did.
struct RemovalSummary {
  unsigned iterations = 0;     ///< proximity stress steps taken
  std::size_t pairsBefore = 0; ///< overlapping pairs at the start
  std::size_t pairsAfter = 0;  ///< and at the end (0 unless stopped, or two fixed discs overlap)
};

/// Proximity-stress overlap removal (Gansner and Hu, "Efficient,
/// proximity-preserving node overlap removal", JGAA 2010): each step
/// triangulates the centres and asks every Delaunay edge whose discs overlap
/// to grow by its overlap factor (at most 1.5 times per step), every other
/// edge to keep its length, then takes one step of proximity stress. Unlike
/// the paper, overlapping edges ask for 5 % more than touching and the
/// others weigh a tenth, and the triangulation is rebuilt every fifth step:
/// crowded drawings need about a quarter of the steps at half the cost; large
/// drawings are triangulated in tiles on all threads. When no
/// triangulation edge overlaps, a scan over all pairs adds the overlapping
/// pairs the triangulation missed, until none is left, or until the
/// overlapping triangulation edges are down to a hundredth of the nodes.
/// Then, when no disc is fixed, the whole drawing is shifted back by the mean
/// displacement, and a last pass parts the remaining pairs (those few, and
/// the ones that the rounding to floats left touching) one by one.
/// About O(n log n) per step; steps grow with the logarithm of the densest
/// overlap.
class OverlapRemover {
public:
  OverlapRemover(DiscLayout &discs, double margin, vlt::PluginProgress *progress);
  /// False when the user cancels; a stop keeps the positions reached.
  bool run(RemovalSummary &summary);

  static constexpr unsigned maxSteps = 400;

private:
  void spreadCoincident();
  std::size_t overlapTargets(const std::vector<NodePair> &edges, std::vector<double> &targets,
                             std::vector<double> &emphasis) const;
  void recentre(const std::vector<double> &startX, const std::vector<double> &startY);
  void partRemaining();
  bool askToGoOn(unsigned step);

  DiscLayout &discs_;
  double margin_;
  vlt::PluginProgress *progress_;
  bool stopped_ = false, cancelled_ = false;
};

} // namespace overlap
