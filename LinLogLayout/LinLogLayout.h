#pragma once
// The LinLog layout engine: LinLog weights, energy factors and two minimisers
// (exact repulsion, octree-approximated repulsion) over a host layout property.
#include <velto/BooleanProperty.h>
#include <velto/Coord.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginProgress.h>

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
  /// graph or the result layout is absent.
  bool initAlgo(vlt::LayoutProperty *_layout, vlt::DoubleProperty *_weight, double _attrExponent,
                double _repuExponent, double _gravFactor, unsigned _max_iter, bool _is3D,
                bool _useOctTree, vlt::BooleanProperty *_skipNodes);
  void setAttrExp(double exponent);
  void setRepExp(double exponent);
  void setGravFact(double factor);
  /// Runs the selected minimiser; false only when the user cancelled.
  bool startAlgo();

private:
  friend class LinLogLayoutTestAccess;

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

  vlt::DoubleProperty *edgeWeight;
  vlt::LayoutProperty *layoutResult;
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
