// A host of the LinLog plugin in a few lines: load the installed plugins,
// take the algorithm's declared defaults as velto-layout does, lay out two
// triangles joined by one edge and print the positions. Built with the
// project (so it cannot drift from the API) and, by the install test, from
// an installed prefix through find_package(Velto) and pkg-config.
#include <iostream>
#include <memory>
#include <velto/DataSet.h>
#include <velto/Graph.h>
#include <velto/LayoutAlgorithm.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginContext.h>
#include <velto/PluginLister.h>
#include <velto/PluginLoader.h>
#include <velto/RandomSequence.h>
#include <velto/SimplePluginProgress.h>

int main() {
  for (const vlt::PluginLoadResult &r :
       vlt::loadPluginsFromDirectory(vlt::defaultPluginDirectory()))
    if (!r.loaded) std::cerr << "cannot load " << r.path << ": " << r.error << "\n";
  const vlt::Plugin *info = vlt::PluginLister::pluginInformation("LinLog");
  if (!info) {
    std::cerr << "no LinLog plugin in " << vlt::defaultPluginDirectory() << "\n";
    return 1;
  }

  vlt::Graph graph;
  const vlt::node first = graph.addNodes(6);
  const unsigned ends[][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {2, 3}};
  for (const auto &[source, target] : ends)
    graph.addEdge(vlt::node(first.id + source), vlt::node(first.id + target));

  // The declared defaults (octree on, gravitation 0.05, ...), then the
  // changes wanted: an empty set would mean the exact minimiser and a
  // gravitation of 0.9, which is not what the declarations advertise.
  vlt::DataSet parameters;
  info->buildDefaultDataSet(parameters);
  parameters.set("max iterations", 200u);

  vlt::LayoutProperty layout(&graph, "viewLayout");
  vlt::SimplePluginProgress progress;
  vlt::setSeedOfRandomSequence(1); // same seed, same layout
  vlt::AlgorithmContext context(&graph, &parameters, &progress, &layout);
  auto linlog = vlt::PluginLister::getPluginObject<vlt::LayoutAlgorithm>("LinLog", &context);
  if (!linlog || !linlog->run()) {
    std::cerr << "LinLog failed: " << progress.getErrorMessage() << "\n";
    return 1;
  }
  for (vlt::node n : graph.nodes()) {
    const vlt::Coord &p = layout.getNodeValue(n);
    std::cout << n.id << ' ' << p.x() << ' ' << p.y() << '\n';
  }
  return 0;
}
