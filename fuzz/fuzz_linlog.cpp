// libFuzzer target for the LinLog plugin as a host runs it: the input decides a
// small graph (self-loops, multi-edges, isolated nodes), edge weights, skip
// nodes, a finite start layout and the parameters; every run must end without
// a crash or a leak, and finite start positions must give finite results.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutAlgorithm.h>
#include <velto/PluginLister.h>
#include <velto/PluginLoader.h>
#include <velto/SimplePluginProgress.h>

#include "FuzzLimits.h"

namespace {

// At most 40 nodes and 120 edges: a run takes milliseconds and a few megabytes.
constexpr FuzzLimits LINLOG_LIMITS{512, 64, 10};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  applyFuzzLimits(argc, argv, LINLOG_LIMITS);
  const vlt::PluginLoadResult loaded = vlt::loadPluginLibrary(LINLOG_PLUGIN_FILE);
  if (!loaded.loaded) {
    std::fprintf(stderr, "cannot load the plugin: %s\n", loaded.error.c_str());
    std::abort();
  }
  return 0;
}

namespace {

float finiteCoordinate(FuzzedDataProvider &in) {
  return in.ConsumeFloatingPointInRange<float>(-1000.0f, 1000.0f);
}

void buildGraph(FuzzedDataProvider &in, vlt::Graph &graph) {
  const unsigned nodes = in.ConsumeIntegralInRange<unsigned>(0, 40);
  graph.addNodes(nodes);
  const unsigned edges = nodes ? in.ConsumeIntegralInRange<unsigned>(0, 120) : 0;
  for (unsigned i = 0; i < edges; ++i) {
    const auto s = in.ConsumeIntegralInRange<unsigned>(0, nodes - 1);
    const auto t = in.ConsumeIntegralInRange<unsigned>(0, nodes - 1);
    graph.addEdge(vlt::node(s), vlt::node(t));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  vlt::Graph graph;
  buildGraph(in, graph);

  vlt::LayoutProperty result(&graph, "result");
  vlt::LayoutProperty start(&graph, "start");
  vlt::DoubleProperty weights(&graph, "weights");
  vlt::BooleanProperty skip(&graph, "skip");
  const bool is3D = in.ConsumeBool();
  for (vlt::node n : graph.nodes()) {
    start.setNodeValue(n, vlt::Coord(finiteCoordinate(in), finiteCoordinate(in),
                                     is3D ? finiteCoordinate(in) : 0.0f));
    skip.setNodeValue(n, in.ConsumeIntegralInRange<int>(0, 7) == 0);
  }
  for (unsigned e = 0; e < graph.edgeCount(); ++e)
    weights.setEdgeValue(vlt::edge(e), in.ConsumeFloatingPointInRange<double>(0.0, 10.0));

  vlt::DataSet parameters;
  parameters.set("3D layout", is3D);
  parameters.set("octtree", in.ConsumeBool());
  if (in.ConsumeBool()) parameters.set("edge weight", &weights);
  parameters.set("max iterations", in.ConsumeIntegralInRange<unsigned>(1, 12));
  parameters.set("repulsion exponent", in.ConsumeFloatingPointInRange<float>(0.0f, 1.0f));
  parameters.set("attraction exponent", in.ConsumeFloatingPointInRange<float>(1.0f, 3.0f));
  parameters.set("gravitation factor", in.ConsumeFloatingPointInRange<float>(0.0f, 2.0f));
  if (in.ConsumeBool()) parameters.set("skip nodes", &skip);
  parameters.set("initial layout", &start);

  vlt::SimplePluginProgress progress;
  vlt::AlgorithmContext context(&graph, &parameters, &progress, &result);
  auto linlog = vlt::PluginLister::getPluginObject<vlt::LayoutAlgorithm>("LinLog", &context);
  if (!linlog) std::abort();
  linlog->run();
  for (vlt::node n : graph.nodes())
    for (unsigned d = 0; d < 3; ++d)
      if (!std::isfinite(result.getNodeValue(n)[d])) __builtin_trap();
  return 0;
}
