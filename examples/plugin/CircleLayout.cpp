// The shortest layout plugin: every node on a circle, in node order. A
// plugin is one class derived from vlt::LayoutAlgorithm (its identity, its
// parameters declared in the constructor, run) and one factory object that
// registers it when the host loads the library.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <velto/LayoutAlgorithm.h>
#include <velto/PluginFactory.h>
#include <velto/Release.h>

namespace {

class CircleLayout : public vlt::LayoutAlgorithm {
public:
  explicit CircleLayout(const vlt::PluginContext *context) : LayoutAlgorithm(context) {
    addInParameter<double>("radius", "The radius of the circle.", "100");
  }
  std::string name() const override { return "Circle layout"; }
  std::string group() const override { return "Basic"; }
  std::string author() const override { return "Velto examples"; }
  std::string date() const override { return "25/12/26"; }
  std::string info() const override { return "Places the nodes on a circle, in node order."; }
  std::string release() const override { return "1.0"; }
  std::string veltoRelease() const override { return vlt::VELTO_MAJOR_MINOR; }

  bool run() override {
    if (!graph || !result) return false;
    double radius = 100;
    if (dataSet) dataSet->get("radius", radius);
    const double step = 2 * std::numbers::pi / std::max(graph->nodeCount(), 1u);
    for (vlt::node n : graph->nodes())
      result->setNodeValue(n, vlt::Coord(static_cast<float>(radius * std::cos(step * n.id)),
                                         static_cast<float>(radius * std::sin(step * n.id)), 0));
    return true;
  }
};

vlt::PluginFactory<CircleLayout> registration;

} // namespace
