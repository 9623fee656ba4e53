#include "LinLogLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <type_traits>
#include <vector>

#include "OctTree.h"
#include <LinLogModel/EnergyFactors.h>
#include <LinLogModel/EnergyKernel.h>

using linlog::energyKernel;
using linlog::withKernel;
using vlt::Coord;
using vlt::edge;
using vlt::node;

namespace {

/// Euclidean distance over the first D coordinates, in double.
template <unsigned D> inline double distance(const Coord &a, const Coord &b) {
  double sum = 0;
  for (unsigned k = 0; k < D; ++k) {
    const double d = static_cast<double>(a[k]) - static_cast<double>(b[k]);
    sum += d * d;
  }
  return std::sqrt(sum);
}

// x^(r-2), the distance factor of a repulsion direction term. For the
// default r = 0 it is taken as 1 / (x * x), mathematically the same value
// (within a rounding) without the cost of pow, which would otherwise
// dominate the pair loops.
struct InverseSquare {
  double operator()(double x) const { return 1 / (x * x); }
};
struct Power {
  double k;
  double operator()(double x) const { return std::pow(x, k); }
};

/// Runs `body` with the dimension (2 or 3) as a compile-time constant.
template <class Body> inline auto withDimension(unsigned dim, Body &&body) {
  return dim == 3 ? body(std::integral_constant<unsigned, 3>{})
                  : body(std::integral_constant<unsigned, 2>{});
}

/// Runs `body` with the distance factor x^exponent of a direction term.
template <class Body> inline auto withDirectionPower(double exponent, Body &&body) {
  return exponent == -2 ? body(InverseSquare{}) : body(Power{exponent});
}

// The exact pair sums. Every other node of non-zero weight is one term; the
// loops read the contiguous node vector and property stores and allocate nothing.

template <unsigned D, class Kernel>
double exactRepulsionEnergy(const std::vector<node> &nodes, const vlt::LayoutProperty &layout,
                            const vlt::DoubleProperty &weights, node u, double coefficient,
                            Kernel F) {
  const Coord &pu = layout.getNodeValue(u);
  double energy = 0;
  for (node v : nodes) {
    if (v == u) continue;
    const double wv = weights.getNodeValue(v);
    if (wv == 0) continue;
    energy += coefficient * wv * F(distance<D>(pu, layout.getNodeValue(v)));
  }
  return energy;
}

template <unsigned D, class Power>
double exactRepulsionDir(const std::vector<node> &nodes, const vlt::LayoutProperty &layout,
                         const vlt::DoubleProperty &weights, node u, double coefficient,
                         Power power, double curvature, double *dir) {
  const Coord &pu = layout.getNodeValue(u);
  double acc[D];
  for (unsigned k = 0; k < D; ++k) acc[k] = dir[k];
  double share = 0;
  for (node v : nodes) {
    if (v == u) continue;
    const double wv = weights.getNodeValue(v);
    if (wv == 0) continue;
    const Coord &pv = layout.getNodeValue(v);
    const double x = distance<D>(pu, pv);
    if (!(x > 0)) continue;
    const double t = coefficient * wv * power(x);
    for (unsigned k = 0; k < D; ++k)
      acc[k] -= t * (static_cast<double>(pv[k]) - static_cast<double>(pu[k]));
    share += t * curvature;
  }
  for (unsigned k = 0; k < D; ++k) dir[k] = acc[k];
  return share;
}

} // namespace

// What a minimiser step needs of the exact model: energies and directions by
// full pair sums; trial moves need no bookkeeping.
class LinLogLayout::ExactModel {
public:
  explicit ExactModel(const LinLogLayout &engine) : engine(engine) {}
  void startIteration() {}
  double energy(node u) const { return engine.getEnergy(u); }
  void direction(node u, double *dir) const { engine.getDirection(u, dir); }
  void leave(node, const Coord &) {}
  void enter(node, const Coord &) {}

private:
  const LinLogLayout &engine;
};

// The octree model owns the tree of the current iteration (one tree at a
// time, released with the model on every return) and moves each node through
// it at every trial.
class LinLogLayout::OctTreeModel {
public:
  explicit OctTreeModel(const LinLogLayout &engine) : engine(engine) {}
  void startIteration() {
    tree.reset();
    tree.reset(engine.buildOctTree());
  }
  double energy(node u) const { return engine.getEnergy(u, tree.get()); }
  void direction(node u, double *dir) const { engine.getDirection(u, dir, tree.get()); }
  void leave(node u, const Coord &pos) { tree->removeNode(u, pos, 0); }
  void enter(node u, const Coord &pos) { tree->addNode(u, pos, 0); }

private:
  const LinLogLayout &engine;
  std::unique_ptr<OctTree> tree;
};

LinLogLayout::LinLogLayout(vlt::Graph *_graph, vlt::PluginProgress *_pluginProgress)
    : edgeWeight(nullptr), layoutResult(nullptr), linLogWeight(nullptr), skipNodes(nullptr),
      graph(_graph), pluginProgress(_pluginProgress), _dim(2), _nbNodes(0), max_iter(100),
      useOctTree(true), repuFactor(0.0), repuExponent(0.0), attrExponent(1.0), gravFactor(0.9),
      baryCenter(0, 0, 0) {
  if (_graph == nullptr) std::cerr << "graph is Null\n";
}

LinLogLayout::~LinLogLayout() { delete linLogWeight; }

bool LinLogLayout::initAlgo(vlt::LayoutProperty *_layout, vlt::DoubleProperty *_weight,
                            double _attrExponent, double _repuExponent, double _gravFactor,
                            unsigned _max_iter, bool _is3D, bool _useOctTree,
                            vlt::BooleanProperty *_skipNodes) {
  // Without a graph there is nothing to weigh; the constructor has said so.
  if (graph == nullptr) return false;
  layoutResult = _layout;
  skipNodes = _skipNodes;
  edgeWeight = _weight;
  initWeights();
  attrExponent = _attrExponent;
  repuExponent = _repuExponent;
  gravFactor = _gravFactor;
  useOctTree = _useOctTree;
  _dim = _is3D ? 3 : 2;
  _nbNodes = graph->nodeCount();
  if (layoutResult == nullptr) {
    std::cerr << "layout result is null\n";
    return false;
  }
  max_iter = _max_iter == 0 ? 100 : _max_iter;
  return true;
}

void LinLogLayout::setAttrExp(double exponent) { attrExponent = exponent; }

void LinLogLayout::setRepExp(double exponent) { repuExponent = exponent; }

void LinLogLayout::setGravFact(double factor) { gravFactor = factor; }

bool LinLogLayout::isSetUp() const {
  return graph != nullptr && layoutResult != nullptr && linLogWeight != nullptr;
}

bool LinLogLayout::startAlgo() {
  if (!isSetUp()) return false;
  // More iterations than an int holds would wrap to a negative count and run none.
  const int iterations = max_iter > INT_MAX ? INT_MAX : static_cast<int>(max_iter);
  return useOctTree ? minimizeEnergy(iterations) : minimizeEnergyNoTree(iterations);
}

void LinLogLayout::initWeights() {
  // A second setup rebuilds the weights; the first ones are not left behind.
  delete linLogWeight;
  linLogWeight = new vlt::DoubleProperty(graph, "");
  weights = linlog::LinLogWeights::compute(*graph, edgeWeight);
  linLogWeight->setAllNodeValue(0.0);
  linLogWeight->setAllEdgeValue(0.0);
  for (node u : graph->nodes()) linLogWeight->setNodeValue(u, weights.node[u.id]);
  for (unsigned id = 0; id < graph->edgeCount(); ++id)
    linLogWeight->setEdgeValue(edge(id), weights.edge[id]);
}

void LinLogLayout::initEnergyFactors() {
  const linlog::EnergyFactors factors =
      linlog::EnergyFactors::scale(*graph, weights, attrExponent, repuExponent, gravFactor);
  repuFactor = factors.repuFactor;
  gravFactor = factors.gravFactor;
}

void LinLogLayout::computeBaryCenter() {
  for (unsigned k = 0; k < _dim; ++k) baryCenter[k] = 0;
  double weightSum = 0;
  for (node u : graph->nodes()) {
    const double w = linLogWeight->getNodeValue(u);
    weightSum += w;
    const Coord &p = layoutResult->getNodeValue(u);
    for (unsigned k = 0; k < _dim; ++k) baryCenter[k] += w * p[k];
  }
  if (weightSum > 0)
    for (unsigned k = 0; k < _dim; ++k) baryCenter[k] /= weightSum;
}

double LinLogLayout::getDist(const Coord &pos1, const Coord &pos2) const {
  return std::sqrt(getDistForComparison(pos1, pos2));
}

double LinLogLayout::getDistForComparison(const Coord &pos1, const Coord &pos2) const {
  double sum = 0;
  for (unsigned k = 0; k < _dim; ++k) {
    const double d = static_cast<double>(pos1[k]) - static_cast<double>(pos2[k]);
    sum += d * d;
  }
  return sum;
}

double LinLogLayout::getRepulsionEnergy(node u) const {
  const double wu = linLogWeight->getNodeValue(u);
  if (wu == 0) return 0;
  const double coefficient = -repuFactor * wu;
  return withDimension(_dim, [&](auto dim) {
    return withKernel(repuExponent, [&](auto F) {
      return exactRepulsionEnergy<decltype(dim)::value>(graph->nodes(), *layoutResult,
                                                        *linLogWeight, u, coefficient, F);
    });
  });
}

double LinLogLayout::getAttractionEnergy(node u) const {
  const Coord &pu = layoutResult->getNodeValue(u);
  double energy = 0;
  for (edge e : graph->incidence(u)) {
    const node v = graph->oppositeNode(e, u);
    energy += linLogWeight->getEdgeValue(e) *
              energyKernel(getDist(pu, layoutResult->getNodeValue(v)), attrExponent);
  }
  return energy;
}

double LinLogLayout::getGravitationEnergy(node u) const {
  const double dist = getDist(layoutResult->getNodeValue(u), baryCenter);
  return gravFactor * linLogWeight->getNodeValue(u) * energyKernel(dist, attrExponent);
}

double LinLogLayout::getEnergy(node u) const {
  return (getRepulsionEnergy(u) + getAttractionEnergy(u)) + getGravitationEnergy(u);
}

double LinLogLayout::addRepulsionDir(node u, double *dir) const {
  const double wu = linLogWeight->getNodeValue(u);
  if (wu == 0) return 0;
  const double coefficient = wu * repuFactor;
  const double curvature = std::fabs(repuExponent - 1);
  return withDimension(_dim, [&](auto dim) {
    return withDirectionPower(repuExponent - 2, [&](auto power) {
      return exactRepulsionDir<decltype(dim)::value>(graph->nodes(), *layoutResult, *linLogWeight,
                                                     u, coefficient, power, curvature, dir);
    });
  });
}

double LinLogLayout::addAttractionDir(node u, double *dir) const {
  const Coord &pu = layoutResult->getNodeValue(u);
  double share = 0;
  for (edge e : graph->incidence(u)) {
    const Coord &pv = layoutResult->getNodeValue(graph->oppositeNode(e, u));
    const double x = getDist(pu, pv);
    // Self-loops and edges whose ends coincide pull nowhere.
    if (!(x > 0)) continue;
    const double t = linLogWeight->getEdgeValue(e) * std::pow(x, attrExponent - 2);
    for (unsigned k = 0; k < _dim; ++k)
      dir[k] += t * (static_cast<double>(pv[k]) - static_cast<double>(pu[k]));
    share += t * std::fabs(attrExponent - 1);
  }
  return share;
}

double LinLogLayout::addGravitationDir(node u, double *dir) const {
  const Coord &pu = layoutResult->getNodeValue(u);
  const double x = getDist(pu, baryCenter);
  if (x == 0) return 0;
  const double t =
      gravFactor * repuFactor * linLogWeight->getNodeValue(u) * std::pow(x, attrExponent - 2);
  for (unsigned k = 0; k < _dim; ++k)
    dir[k] += t * (static_cast<double>(baryCenter[k]) - static_cast<double>(pu[k]));
  return t * std::fabs(attrExponent - 1);
}

void LinLogLayout::getDirection(node u, double *dir) const {
  for (unsigned k = 0; k < _dim; ++k) dir[k] = 0;
  // The terms add into the same vector; their order is fixed.
  double dir2 = addRepulsionDir(u, dir);
  dir2 += addAttractionDir(u, dir);
  dir2 += addGravitationDir(u, dir);
  if (dir2 == 0) {
    for (unsigned k = 0; k < _dim; ++k) dir[k] = 0;
    return;
  }
  for (unsigned k = 0; k < _dim; ++k) dir[k] /= dir2;
}

void LinLogLayout::applyExponentSchedule(int step, int nrIterations, double finalAttrExponent,
                                         double finalRepuExponent) {
  // Raised exponents first untangle the layout, then relax back to the
  // user's values over the run.
  if (nrIterations < 50 || !(finalRepuExponent < 1.0)) return;
  repuExponent = finalRepuExponent;
  attrExponent = finalAttrExponent;
  const double n = nrIterations;
  if (step <= 0.6 * n) {
    repuExponent = finalRepuExponent + 0.9 * (1.0 - finalRepuExponent);
    attrExponent = finalAttrExponent + 1.1 * (1.0 - finalRepuExponent);
  } else if (step <= 0.9 * n) {
    const double g = (0.9 - step / n) / 0.3;
    repuExponent = finalRepuExponent + 0.9 * (1.0 - finalRepuExponent) * g;
    attrExponent = finalAttrExponent + 1.1 * (1.0 - finalRepuExponent) * g;
  }
}

bool LinLogLayout::isReportStep(int step, int nrIterations) {
  // 64-bit, so that 100 * step cannot overflow for any iteration count.
  return std::int64_t{100} * step / nrIterations % 10 == 0;
}

template <class Model> bool LinLogLayout::runMinimiser(int nrIterations, Model &model) {
  if (graph->nodeCount() <= 1) return true;
  initEnergyFactors();
  const double finalAttrExponent = attrExponent;
  const double finalRepuExponent = repuExponent;
  computeBaryCenter();
  double oldPos[3] = {0, 0, 0};
  double bestDir[3] = {0, 0, 0};
  for (int step = 1; step <= nrIterations; ++step) {
    computeBaryCenter();
    model.startIteration();
    applyExponentSchedule(step, nrIterations, finalAttrExponent, finalRepuExponent);
    for (node u : graph->nodes()) searchNodeStep(u, model, oldPos, bestDir);
    if (pluginProgress != nullptr && isReportStep(step, nrIterations) &&
        pluginProgress->reportProgress(step, nrIterations) != vlt::VLT_CONTINUE)
      return pluginProgress->currentState() != vlt::VLT_CANCEL;
  }
  return true;
}

bool LinLogLayout::minimizeEnergyNoTree(int nrIterations) {
  ExactModel model(*this);
  return runMinimiser(nrIterations, model);
}

OctTree *LinLogLayout::buildOctTree() const {
  // The starting corners are not limits: every position widens the box.
  Coord minPos(100000, 100000, 100000);
  Coord maxPos(-100000, -100000, -100000);
  for (node u : graph->nodes()) {
    if (linLogWeight->getNodeValue(u) == 0) continue;
    const Coord &p = layoutResult->getNodeValue(u);
    for (unsigned k = 0; k < _dim; ++k) {
      minPos[k] = std::min(minPos[k], p[k]);
      maxPos[k] = std::max(maxPos[k], p[k]);
    }
  }
  // Doubling the box about its centre leaves room for a quarter-box move of
  // any node, the most a limited direction allows.
  for (unsigned k = 0; k < _dim; ++k) {
    const float posDiff = maxPos[k] - minPos[k];
    maxPos[k] = maxPos[k] + posDiff * 0.5;
    minPos[k] = minPos[k] - posDiff * 0.5;
  }
  auto root = std::make_unique<OctTree>(node(), Coord(0, 0, 0), minPos, maxPos, linLogWeight, true);
  for (node u : graph->nodes())
    if (linLogWeight->getNodeValue(u) != 0) root->addNode(u, layoutResult->getNodeValue(u), 0);
  // Inserted in id order, the cells lie in memory in no spatial order; moved
  // into walk order, the tree walks of every node step read runs of memory.
  root->compact();
  return root.release();
}

// An opened cell's children, and then their child tables, are asked for
// before the recursion reads them, so that their cache misses overlap
// instead of following one another down the tree.
void LinLogLayout::prefetchBelow(const OctTree *cell) {
  OctTree *const *table = cell->_children;
  for (unsigned i = 0, found = 0; i < cell->MAX_CHILDREN && found < cell->childCount; ++i)
    if (const OctTree *child = table[i]) {
      ++found;
      __builtin_prefetch(child);
      __builtin_prefetch(reinterpret_cast<const char *>(child) + sizeof(OctTree) - 1);
    }
  for (unsigned i = 0, found = 0; i < cell->MAX_CHILDREN && found < cell->childCount; ++i)
    if (const OctTree *child = table[i]) {
      ++found;
      if (child->_children != nullptr) __builtin_prefetch(child->_children);
    }
}

// Both tree sums handle a childless child (a leaf, always taken whole) in
// the parent's loop rather than by a call; the terms and their order are
// those of the plain recursion.

template <unsigned D, class Kernel>
double LinLogLayout::treeRepulsionEnergy(node u, const Coord &pu, double coefficient, Kernel F,
                                         const OctTree *cell) const {
  auto whole = [&](const OctTree *body, double x) {
    return x == 0 ? 0.0 : coefficient * body->weight * F(x);
  };
  if (cell->isLeaf && cell->node == u) return 0;
  const double x = distance<D>(pu, cell->position);
  // A cell nearer than twice its width is opened; farther, it acts as one body.
  if (cell->childCount == 0 || !(x < 2 * cell->width())) return whole(cell, x);
  double energy = 0;
  if (cell->_children == nullptr) return energy;
  prefetchBelow(cell);
  unsigned visited = 0;
  for (unsigned i = 0; i < cell->MAX_CHILDREN && visited < cell->childCount; ++i) {
    const OctTree *child = cell->_children[i];
    if (child == nullptr) continue;
    ++visited;
    if (child->childCount > 0) {
      energy += treeRepulsionEnergy<D>(u, pu, coefficient, F, child);
    } else if (!(child->isLeaf && child->node == u)) {
      energy += whole(child, distance<D>(pu, child->position));
    }
  }
  return energy;
}

template <unsigned D, class Power>
double LinLogLayout::treeRepulsionDir(node u, const Coord &pu, double coefficient, Power power,
                                      double *dir, const OctTree *cell) const {
  auto whole = [&](const OctTree *body, double x) {
    const double t = coefficient * body->weight * power(x);
    for (unsigned k = 0; k < D; ++k)
      dir[k] -= t * (static_cast<double>(body->position[k]) - static_cast<double>(pu[k]));
    return t * std::fabs(repuExponent - 1);
  };
  if (cell->isLeaf && cell->node == u) return 0;
  const double x = distance<D>(pu, cell->position);
  // A barycentre on u itself pushes nowhere, whatever lies below it.
  if (x == 0) return 0;
  if (cell->childCount == 0 || !(x < 2 * cell->width())) return whole(cell, x);
  double share = 0;
  if (cell->_children == nullptr) return share;
  prefetchBelow(cell);
  unsigned visited = 0;
  for (unsigned i = 0; i < cell->MAX_CHILDREN && visited < cell->childCount; ++i) {
    const OctTree *child = cell->_children[i];
    if (child == nullptr) continue;
    ++visited;
    if (child->childCount > 0) {
      share += treeRepulsionDir<D>(u, pu, coefficient, power, dir, child);
    } else if (!(child->isLeaf && child->node == u)) {
      const double cx = distance<D>(pu, child->position);
      if (cx != 0) share += whole(child, cx);
    }
  }
  return share;
}

double LinLogLayout::getRepulsionEnergy(node u, const OctTree *tree) const {
  if (tree == nullptr) return 0;
  const double wu = linLogWeight->getNodeValue(u);
  if (wu == 0) return 0;
  const Coord &pu = layoutResult->getNodeValue(u);
  const double coefficient = -repuFactor * wu;
  return withDimension(_dim, [&](auto dim) {
    return withKernel(repuExponent, [&](auto F) {
      return treeRepulsionEnergy<decltype(dim)::value>(u, pu, coefficient, F, tree);
    });
  });
}

double LinLogLayout::addRepulsionDir(node u, double *dir, const OctTree *tree) const {
  if (tree == nullptr) return 0;
  const double wu = linLogWeight->getNodeValue(u);
  if (wu == 0) return 0;
  const Coord &pu = layoutResult->getNodeValue(u);
  const double coefficient = wu * repuFactor;
  return withDimension(_dim, [&](auto dim) {
    return withDirectionPower(repuExponent - 2, [&](auto power) {
      return treeRepulsionDir<decltype(dim)::value>(u, pu, coefficient, power, dir, tree);
    });
  });
}

double LinLogLayout::getEnergy(node u, const OctTree *tree) const {
  return (getRepulsionEnergy(u, tree) + getAttractionEnergy(u)) + getGravitationEnergy(u);
}

void LinLogLayout::getDirection(node u, double *dir, const OctTree *tree) const {
  for (unsigned k = 0; k < _dim; ++k) dir[k] = 0;
  double dir2 = addRepulsionDir(u, dir, tree);
  dir2 += addAttractionDir(u, dir);
  dir2 += addGravitationDir(u, dir);
  if (dir2 == 0) {
    for (unsigned k = 0; k < _dim; ++k) dir[k] = 0;
    return;
  }
  for (unsigned k = 0; k < _dim; ++k) dir[k] /= dir2;
  if (tree == nullptr) return;
  // No coordinate may exceed 1/16 of the box on its axis, so that four times
  // the step still stays inside the doubled box; the orientation is kept.
  double scale = 1;
  for (unsigned k = 0; k < _dim; ++k) {
    const double width =
        static_cast<double>(tree->maxPos[k]) - static_cast<double>(tree->minPos[k]);
    if (width > 0 && dir[k] != 0) scale = std::min(scale, std::fabs(width * 0.0625 / dir[k]));
  }
  for (unsigned k = 0; k < _dim; ++k) dir[k] *= scale;
}

bool LinLogLayout::minimizeEnergy(int nrIterations) {
  OctTreeModel model(*this);
  return runMinimiser(nrIterations, model);
}
