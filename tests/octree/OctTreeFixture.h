#pragma once
// A graph whose nodes carry the weights an octree reads, and roots over it.
#include "OctTreeTestAccess.h"
#include <gtest/gtest.h>
#include <memory>
#include <velto/Graph.h>

class OctTreeFixture : public ::testing::Test {
protected:
  using Access = OctTreeTestAccess;

  vlt::node newNode(double weight) {
    vlt::node n = graph.addNode();
    weights.setNodeValue(n, weight);
    return n;
  }

  /// An empty root, as the layout engine makes one.
  std::unique_ptr<OctTree> makeRoot(vlt::Coord minPos = {-2, -2, -2},
                                    vlt::Coord maxPos = {2, 2, 2}) {
    return std::make_unique<OctTree>(vlt::node(), vlt::Coord(0, 0, 0), minPos, maxPos, &weights,
                                     true);
  }

  /// The cell reached from `cell` by following the lowest occupied slot `levels` times.
  static const OctTree &descend(const OctTree &cell, unsigned levels) {
    const OctTree *c = &cell;
    for (unsigned i = 0; i < levels; ++i) {
      c = Access::firstChild(*c);
      if (c == nullptr) throw std::logic_error("the chain ends early");
    }
    return *c;
  }

  vlt::Graph graph;
  vlt::DoubleProperty weights{&graph};
};
