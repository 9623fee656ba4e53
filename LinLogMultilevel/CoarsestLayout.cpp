/*
 * Copies the level into a temporary graph with properties for start positions, weights and fixed
 * nodes, runs the engine on it and writes the moved nodes back. An adapter scales the engine's
 * progress to this stage's share and returns the host's state, which also decides the result of
 * `place`. One node limit picks both the kind of repulsion and the formula for the planned work.
 */
#include "CoarsestLayout.h"

#include <LinLogLayout/LinLogLayout.h>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

namespace linlog {

namespace {

// Passes the engine's reports on as a share of the coarsest stage, and the
// host's answers back.
class StageProgress : public vlt::PluginProgress {
public:
  StageProgress(WorkProgress &progress, double stageWork)
      : progress_(progress), stageWork_(stageWork) {}
  vlt::ProgressState reportProgress(int step, int maxStep) override {
    // A maxStep of zero or less counts as the whole stage done, which avoids a division by zero.
    progress_.within(stageWork_, maxStep > 0 ? static_cast<double>(step) / maxStep : 1.0);
    return currentState();
  }
  vlt::ProgressState currentState() const override {
    return progress_.host() ? progress_.host()->currentState() : vlt::VLT_CONTINUE;
  }
  void setErrorMessage(const std::string &text) override { error_ = text; }
  std::string getErrorMessage() const override { return error_; }

private:
  WorkProgress &progress_;
  double stageWork_;
  std::string error_;
};

} // namespace

double CoarsestLayout::plannedWork(unsigned nodes) {
  // The exact engine costs about n^2 per iteration, against n log n for the
  // refinement's iterations it is compared with; both are rough.
  const double n = nodes;
  // For 640 nodes this gives 100 * 640 * 11 = 704000, for 2000 nodes 100 * 2000 * 8 = 1600000.
  return nodes <= exactLimit ? exactIterations * n * (1 + n / 64) : octreeIterations * n * 8;
}

bool CoarsestLayout::place(const LevelGraph &level, const CoarsestSettings &settings,
                           std::vector<double> &positions, WorkProgress &progress,
                           double stageWork) {
  const unsigned n = level.nodeCount();
  const unsigned dim = settings.is3D ? 3 : 2;
  vlt::Graph graph;
  graph.addNodes(n);
  // An edge lies in the rows of both its ends; taking it from the lower id alone adds it once.
  for (unsigned u = 0; u < n; ++u)
    for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j)
      if (level.neighbour[j] > u) graph.addEdge(vlt::node(u), vlt::node(level.neighbour[j]));
  vlt::DoubleProperty weight(&graph);
  vlt::BooleanProperty skip(&graph);
  vlt::LayoutProperty layout(&graph);
  unsigned e = 0;
  for (unsigned u = 0; u < n; ++u) {
    skip.setNodeValue(vlt::node(u), level.fixed[u] != 0);
    vlt::Coord p;
    for (unsigned k = 0; k < dim; ++k) p[k] = static_cast<float>(positions[u * dim + k]);
    layout.setNodeValue(vlt::node(u), p);
    // Has to visit the arcs in the same order as the loop that added the edges, because e counts
    // up as the edge id. A weight of 3 is passed as 0.02.
    for (std::uint64_t j = level.offset[u]; j < level.offset[u + 1]; ++j)
      if (level.neighbour[j] > u)
        weight.setEdgeValue(vlt::edge(e++), (level.edgeWeight[j] - 1) / 100);
  }
  StageProgress stage(progress, stageWork);
  LinLogLayout engine(&graph, &stage);
  const bool exact = n <= exactLimit;
  engine.initAlgo(&layout, &weight, settings.attrExponent, settings.repuExponent,
                  settings.gravitationFactor, exact ? exactIterations : octreeIterations,
                  settings.is3D, !exact, &skip);
  engine.startAlgo();
  for (unsigned u = 0; u < n; ++u) {
    // Skipping fixed nodes spares their double coordinates the rounding to float in the layout.
    if (level.fixed[u]) continue;
    const vlt::Coord &p = layout.getNodeValue(vlt::node(u));
    for (unsigned k = 0; k < dim; ++k) positions[u * dim + k] = p[k];
  }
  return stage.currentState() == vlt::VLT_CONTINUE;
}

} // namespace linlog
