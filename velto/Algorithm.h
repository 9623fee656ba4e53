#pragma once
// Algorithm base classes: an Algorithm runs on a graph; a property algorithm
// fills one property of it.
#include <cstdint>
#include <optional>
#include <string>
#include <velto/DataSet.h>
#include <velto/Graph.h>
#include <velto/Plugin.h>
#include <velto/PluginContext.h>
#include <velto/PluginProgress.h>

namespace vlt {

/// A plugin that runs once on a graph with a parameter set and a progress object.
class Algorithm : public Plugin {
public:
  /// Takes graph, parameters and progress from an AlgorithmContext (or none).
  explicit Algorithm(const PluginContext *context);
  std::string icon() const override;
  std::string category() const override { return ALGORITHM_CATEGORY; }
  /// Does the work; false on failure (the progress object may say why).
  virtual bool run() = 0;
  /// Whether the algorithm accepts the graph; may fill `errorMessage`.
  virtual bool check(std::string &errorMessage);

protected:
  /// Ends a run that cannot go on: the reason goes to the progress object,
  /// or as one line to standard error without one; returns false for run().
  bool fail(const std::string &reason) const;

  Graph *graph;
  PluginProgress *pluginProgress;
  DataSet *dataSet;
  /// The context's seed of this run, if the host gave one.
  std::optional<std::uint64_t> runSeed;
};

/// An algorithm whose result is one property of the graph.
class PropertyAlgorithm : public Algorithm {
public:
  explicit PropertyAlgorithm(const PluginContext *context) : Algorithm(context) {}
  std::string category() const override { return PROPERTY_ALGORITHM_CATEGORY; }
};

/// A property algorithm whose result is a property of type Prop, taken from
/// the context's `result` (null when it is absent or of another kind).
template <typename Prop> class TemplateAlgorithm : public PropertyAlgorithm {
public:
  explicit TemplateAlgorithm(const PluginContext *context)
      : PropertyAlgorithm(context), result(nullptr) {
    if (auto *ac = dynamic_cast<const AlgorithmContext *>(context))
      result = dynamic_cast<Prop *>(ac->result);
  }

protected:
  Prop *result;
};

} // namespace vlt
