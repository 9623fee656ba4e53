/*
 * Static forwarders, let in by the engine's friend declaration, pass each call to a private member
 * of the engine given, so the results come from the code a real run uses. They keep no state and
 * skip the setup check in startAlgo, so initAlgo must have succeeded first. Energies and
 * directions also depend on the energy factors and barycentre held in the engine, which
 * single-term calls don't refresh.
 */
#pragma once
// Reach into a LinLogLayout engine: its state, its private terms and one
// node's step-length search, for tests and benchmarks.
#include <memory>
#include <velto/Coord.h>
#include <velto/Node.h>

#include "LinLogLayout/LinLogLayout.h"
#include "LinLogLayout/OctTree.h"

class LinLogLayoutInternals {
public:
  // The engine owns this property: another initAlgo or its destructor deletes it.
  static const vlt::DoubleProperty *weights(const LinLogLayout &e) { return e.linLogWeight; }
  static unsigned dim(const LinLogLayout &e) { return e._dim; }
  static unsigned nbNodes(const LinLogLayout &e) { return e._nbNodes; }
  static unsigned maxIter(const LinLogLayout &e) { return e.max_iter; }
  static bool useOctTree(const LinLogLayout &e) { return e.useOctTree; }
  static double repuFactor(const LinLogLayout &e) { return e.repuFactor; }
  static double repuExponent(const LinLogLayout &e) { return e.repuExponent; }
  static double attrExponent(const LinLogLayout &e) { return e.attrExponent; }
  static double gravFactor(const LinLogLayout &e) { return e.gravFactor; }
  static vlt::Coord baryCenter(const LinLogLayout &e) { return e.baryCenter; }

  // Integer division makes runs of steps qualify: with n = 200, steps 20 and 21 both give 10. n
  // must not be zero.
  static bool isReportStep(int step, int n) { return LinLogLayout::isReportStep(step, n); }
  // Overwrites gravFactor with its scaled value, so a second call scales from that result.
  static void initEnergyFactors(LinLogLayout &e) { e.initEnergyFactors(); }
  static void computeBaryCenter(LinLogLayout &e) { e.computeBaryCenter(); }
  static bool minimizeEnergyNoTree(LinLogLayout &e, int n) { return e.minimizeEnergyNoTree(n); }
  static bool minimizeEnergy(LinLogLayout &e, int n) { return e.minimizeEnergy(n); }

  static double energy(const LinLogLayout &e, vlt::node u) { return e.getEnergy(u); }
  static void direction(const LinLogLayout &e, vlt::node u, double *dir) { e.getDirection(u, dir); }
  static double repulsionEnergy(const LinLogLayout &e, vlt::node u) {
    return e.getRepulsionEnergy(u);
  }
  // Adds to dir, so the caller must initialise it; the return value is the share getDirection sums
  // into its divisor.
  static double repulsionDir(const LinLogLayout &e, vlt::node u, double *dir) {
    return e.addRepulsionDir(u, dir);
  }

  // Takes over the released raw pointer, so the tree is freed with the result.
  static std::unique_ptr<OctTree> buildOctTree(const LinLogLayout &e) {
    return std::unique_ptr<OctTree>(e.buildOctTree());
  }
  static double repulsionEnergy(const LinLogLayout &e, vlt::node u, const OctTree *tree) {
    return e.getRepulsionEnergy(u, tree);
  }
  static double repulsionDir(const LinLogLayout &e, vlt::node u, double *dir, const OctTree *tree) {
    return e.addRepulsionDir(u, dir, tree);
  }
  // Unlike repulsionDir, this clears dir first; a null tree drops both repulsion and the step cap.
  static void direction(const LinLogLayout &e, vlt::node u, double *dir, const OctTree *tree) {
    e.getDirection(u, dir, tree);
  }

  /// One node step of either minimiser, with `model` in place of its energy
  /// and direction (see LinLogLayout::searchNodeStep).
  template <class Model> static void searchNodeStep(LinLogLayout &e, vlt::node u, Model &model) {
    // Three slots cover both 2D and 3D; the search fills them before reading.
    double oldPos[3] = {0, 0, 0};
    double bestDir[3] = {0, 0, 0};
    e.searchNodeStep(u, model, oldPos, bestDir);
  }
};
