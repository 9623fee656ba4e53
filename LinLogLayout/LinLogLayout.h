#pragma once
// The LinLog layout engine: LinLog weights, energy factors and two minimisers
// (exact repulsion, octree-approximated repulsion) over a host layout property.
#include <cmath>
#include <velto/BooleanProperty.h>
#include <velto/Coord.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginProgress.h>

#include <LinLogModel/LinLogWeights.h>

class OctTree;

/// One layout computation. Positions live in the caller's result layout and
/// are moved there in place, node by node. Weights are degrees (or 100 x user
/// weight + 1 per edge), so an isolated node never moves.
///
/// Cost of one iteration: exact minimiser O(n^2 + m) with up to ten passes over
/// the nodes per node; octree minimiser O((n log n + m)) for spread layouts.
/// Calling order: constructor, initAlgo once, setters, startAlgo once.
class LinLogLayout {
public:
  LinLogLayout(vlt::Graph *_graph, vlt::PluginProgress *_pluginProgress);
  ~LinLogLayout();
  LinLogLayout(const LinLogLayout &) = delete;
  LinLogLayout &operator=(const LinLogLayout &) = delete;

  /// Stores the run's inputs and builds the LinLog weights; false when the
  /// graph or the result layout is absent (nothing is set up without a graph).
  bool initAlgo(vlt::LayoutProperty *_layout, vlt::DoubleProperty *_weight, double _attrExponent,
                double _repuExponent, double _gravFactor, unsigned _max_iter, bool _is3D,
                bool _useOctTree, vlt::BooleanProperty *_skipNodes);
  void setAttrExp(double exponent);
  void setRepExp(double exponent);
  void setGravFact(double factor);
  /// Runs the selected minimiser; false when the user cancelled or the engine
  /// was never set up by a successful initAlgo.
  bool startAlgo();

private:
  friend class LinLogLayoutInternals;

  void initWeights();
  void initEnergyFactors();
  void computeBaryCenter();

  // Exact model.
  double getDist(const vlt::Coord &pos1, const vlt::Coord &pos2) const;
  double getDistForComparison(const vlt::Coord &pos1, const vlt::Coord &pos2) const;
  double getRepulsionEnergy(vlt::node u) const;
  double getAttractionEnergy(vlt::node u) const;
  double getGravitationEnergy(vlt::node u) const;
  double getEnergy(vlt::node u) const;
  double addRepulsionDir(vlt::node u, double *dir) const;
  double addAttractionDir(vlt::node u, double *dir) const;
  double addGravitationDir(vlt::node u, double *dir) const;
  void getDirection(vlt::node u, double *dir) const;
  bool minimizeEnergyNoTree(int nrIterations);

  // Octree model.
  OctTree *buildOctTree() const;
  double getRepulsionEnergy(vlt::node u, const OctTree *tree) const;
  double addRepulsionDir(vlt::node u, double *dir, const OctTree *tree) const;
  double getEnergy(vlt::node u, const OctTree *tree) const;
  void getDirection(vlt::node u, double *dir, const OctTree *tree) const;
  bool minimizeEnergy(int nrIterations);

  // Shared by both minimisers. A model supplies the energy and direction of a
  // node and follows each trial move (the octree model moves the node in its
  // tree; the exact model does nothing).
  class ExactModel;
  class OctTreeModel;
  bool isSetUp() const;
  static bool isReportStep(int step, int nrIterations);
  void applyExponentSchedule(int step, int nrIterations, double finalAttrExponent,
                             double finalRepuExponent);
  template <class Model> bool runMinimiser(int nrIterations, Model &model);
  static void prefetchBelow(const OctTree *cell);
  template <unsigned D, class Kernel>
  double treeRepulsionEnergy(vlt::node u, const vlt::Coord &pu, double coefficient, Kernel kernel,
                             const OctTree *cell) const;
  template <unsigned D, class Power>
  double treeRepulsionDir(vlt::node u, const vlt::Coord &pu, double coefficient, Power power,
                          double *dir, const OctTree *cell) const;
  template <class Model>
  void searchNodeStep(vlt::node u, Model &model, double *oldPos, double *bestDir);

  vlt::DoubleProperty *edgeWeight;
  vlt::LayoutProperty *layoutResult;
  // The weights by id (shared with every LinLog energy), and as a property
  // for the pair loops and the octree.
  linlog::LinLogWeights weights;
  vlt::DoubleProperty *linLogWeight;
  vlt::BooleanProperty *skipNodes;
  vlt::Graph *graph;
  vlt::PluginProgress *pluginProgress;
  unsigned _dim;
  unsigned _nbNodes;
  unsigned max_iter;
  bool useOctTree;
  double repuFactor;
  double repuExponent;
  double attrExponent;
  double gravFactor;
  vlt::Coord baryCenter;
};

/// The step-length search of one node: tries 32/32 of the direction, halves the
/// step while nothing improved or the last trial did, then doubles up to 4x
/// while the largest step keeps improving; the best trial is the final move.
/// Trials of a skipped node are searched but never written to the layout.
template <class Model>
void LinLogLayout::searchNodeStep(vlt::node u, Model &model, double *oldPos, double *bestDir) {
  const double oldEnergy = model.energy(u);
  model.direction(u, bestDir);
  vlt::Coord pos = layoutResult->getNodeValue(u);
  for (unsigned k = 0; k < _dim; ++k) {
    oldPos[k] = pos[k];
    bestDir[k] *= 0.03125;
  }
  const bool skipped = skipNodes != nullptr && skipNodes->getNodeValue(u);
  double bestEnergy = oldEnergy;
  int bestMultiple = 0;
  auto trial = [&](int multiple) {
    model.leave(u, pos);
    for (unsigned k = 0; k < _dim; ++k)
      pos[k] = static_cast<float>(oldPos[k] + bestDir[k] * multiple);
    model.enter(u, pos);
    if (!skipped) layoutResult->setNodeValue(u, pos);
    const double curEnergy = model.energy(u);
    if (curEnergy < bestEnergy) {
      bestEnergy = curEnergy;
      bestMultiple = multiple;
    }
  };
  for (int multiple = 32; multiple >= 1; multiple /= 2) {
    trial(multiple);
    if (bestMultiple != 0 && bestMultiple != multiple) break;
  }
  for (int multiple = 64; multiple <= 128 && bestMultiple == multiple / 2; multiple *= 2)
    trial(multiple);
  bool finite = true;
  for (unsigned k = 0; k < _dim; ++k) {
    pos[k] = static_cast<float>(oldPos[k] + bestDir[k] * bestMultiple);
    finite = finite && std::isfinite(pos[k]);
  }
  // Once a layout has spread to the end of the float range, its barycentre
  // or a tree cell lies at infinity, a direction becomes 0 * inf = NaN and
  // even "no move" (NaN * 0) would corrupt the node: it stays where it was.
  if (!finite)
    for (unsigned k = 0; k < _dim; ++k) pos[k] = static_cast<float>(oldPos[k]);
  if (!skipped) layoutResult->setNodeValue(u, pos);
}
