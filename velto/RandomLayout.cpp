#include <velto/RandomLayout.h>

#include <velto/PluginLister.h>
#include <velto/RandomSequence.h>

namespace vlt {

namespace {

constexpr float BOX = 1024.0f;

class RandomLayoutFactory : public FactoryInterface {
public:
  RandomLayoutFactory() { PluginLister::registerPlugin(this); }
  Plugin *createPluginObject(PluginContext *context) override { return new RandomLayout(context); }
};

// The host's own algorithm registers when the core library loads.
RandomLayoutFactory randomLayoutFactory;

} // namespace

RandomLayout::RandomLayout(const PluginContext *context) : LayoutAlgorithm(context) {
  addInParameter<bool>("3D layout", "If true the layout is in 3D else it is computed in 2D",
                       "false");
}

bool RandomLayout::run() {
  if (!graph || !result) {
    if (pluginProgress) pluginProgress->setErrorMessage("Random layout needs a graph and a result layout");
    return false;
  }
  bool is3D = false;
  if (dataSet) dataSet->get("3D layout", is3D);
  std::uniform_real_distribution<float> uniform(0.0f, BOX);
  auto &rng = randomSequence();
  for (node n : graph->nodes()) {
    const float x = uniform(rng);
    const float y = uniform(rng);
    const float z = is3D ? uniform(rng) : 0.0f;
    result->setNodeValue(n, Coord(x, y, z));
  }
  return true;
}

} // namespace vlt
