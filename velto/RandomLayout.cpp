#include <velto/RandomLayout.h>

#include <velto/PluginFactory.h>
#include <velto/RandomSequence.h>

namespace vlt {

namespace {

// 24 random bits give every float multiple of 2^-14 in [0, 1024) with equal
// chance, the same on every standard library (the distributions of <random>
// differ between them, and the float one can round up to the bound).
float uniformInBox(std::mt19937_64 &rng) {
  constexpr float STEP = 1024.0f / 16777216.0f;
  return static_cast<float>(rng() >> 40) * STEP;
}

// The host's own algorithm registers when the core library loads.
PluginFactory<RandomLayout> randomLayoutFactory;

} // namespace

RandomLayout::RandomLayout(const PluginContext *context) : LayoutAlgorithm(context) {
  addInParameter<bool>("3D layout", "If true the layout is in 3D else it is computed in 2D",
                       "false");
}

bool RandomLayout::run() {
  if (!graph || !result || result->getGraph() != graph) {
    if (pluginProgress)
      pluginProgress->setErrorMessage("Random layout needs a graph and a result layout of it");
    return false;
  }
  bool is3D = false;
  if (dataSet) dataSet->get("3D layout", is3D);
  auto &rng = randomSequence();
  for (node n : graph->nodes()) {
    const float x = uniformInBox(rng);
    const float y = uniformInBox(rng);
    const float z = is3D ? uniformInBox(rng) : 0.0f;
    result->setNodeValue(n, Coord(x, y, z));
  }
  return true;
}

} // namespace vlt
