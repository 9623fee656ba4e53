#pragma once
// Everything LinLogLayout::initAlgo takes besides the layout, by name, for
// the tests that drive the engine directly or compare a plugin run with it.
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutProperty.h>

#include "LinLogLayout/LinLogLayout.h"

/// The defaults are a short exact run of the standard LinLog energy; a test
/// that compares with the plugin names every value the plugin would pass
/// (which reads its numbers as floats: a gravitation factor 0.05f).
struct EngineArguments {
  bool octree = false;
  bool is3D = false;
  double attraction = 1.0;
  double repulsion = 0.0;
  double gravitation = 0.05;
  unsigned iterations = 10;
  vlt::DoubleProperty *edgeWeights = nullptr;
  vlt::BooleanProperty *skip = nullptr;

  /// Sets `engine` up on `layout` with these arguments.
  bool setUp(LinLogLayout &engine, vlt::LayoutProperty &layout) const {
    return engine.initAlgo(&layout, edgeWeights, attraction, repulsion, gravitation, iterations,
                           is3D, octree, skip);
  }
};
