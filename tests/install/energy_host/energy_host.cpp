// Lays a triangle out with the installed LinLog engine and prints its
// LinLog energy from the installed energy library: one line, "energy X".
#include <LinLogEnergy/LinLogEnergy.h>
#include <LinLogLayout/LinLogLayout.h>
#include <iostream>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

int main() {
  vlt::Graph graph;
  graph.addNodes(3);
  graph.addEdge(vlt::node(0), vlt::node(1));
  graph.addEdge(vlt::node(1), vlt::node(2));
  graph.addEdge(vlt::node(2), vlt::node(0));
  vlt::LayoutProperty layout(&graph);
  for (unsigned u = 0; u < 3; ++u)
    layout.setNodeValue(vlt::node(u), vlt::Coord(float(u), float(u * u), 0));
  LinLogLayout engine(&graph, nullptr);
  engine.initAlgo(&layout, nullptr, 1, 0, 0.05, 10, false, false, nullptr);
  engine.startAlgo();
  std::cout << "energy "
            << linlog::LinLogEnergy::evaluate(graph, layout, nullptr, 1, 0, 0.05, false).total()
            << "\n";
  return 0;
}
