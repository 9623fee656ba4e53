#pragma once
// What a host hands a plugin object when it creates one.
#include <cstdint>
#include <optional>

namespace vlt {

class Graph;
class DataSet;
class PluginProgress;
class PropertyInterface;

/// Base of every plugin context.
class PluginContext {
public:
  virtual ~PluginContext() = default;
};

/// Context of an algorithm: the graph, this run's parameters, the progress
/// object and, for property algorithms, the property that receives the result.
/// Every member may be null; the host owns all of them. `seed` is the seed
/// of this run, for algorithms that make random choices of their own; a host
/// that fixes none leaves it empty.
class AlgorithmContext : public PluginContext {
public:
  AlgorithmContext(Graph *g = nullptr, DataSet *d = nullptr, PluginProgress *p = nullptr,
                   PropertyInterface *r = nullptr)
      : graph(g), dataSet(d), pluginProgress(p), result(r) {}
  Graph *graph;
  DataSet *dataSet;
  PluginProgress *pluginProgress;
  PropertyInterface *result;
  std::optional<std::uint64_t> seed;
};

} // namespace vlt
