/*
 * Turns a typed algorithm name and "NAME=VALUE" texts into one seeded layout run. The plugin that
 * the lookup returns is passed on: first to fill a data set with its defaults and the assignments,
 * then to be run with that set. The run goes through the plugin registry again to make a fresh
 * object, so the looked-up plugin serves only as a description. Problems come back as text beside
 * a null, false or outcome value.
 */
#include "LayoutRun.h"

#include <memory>
#include <new>
#include <velto/LayoutAlgorithm.h>
#include <velto/PluginLister.h>
#include <velto/RandomSequence.h>

#include "NameSpelling.h"
#include "ParameterAssignments.h"
#include "ThreadAllowance.h"

namespace {

// A name whose information is null or of another plugin type fails the cast and is left out.
std::vector<std::string> layoutAlgorithmNames() {
  std::vector<std::string> names;
  for (const std::string &name : vlt::PluginLister::availablePlugins())
    if (dynamic_cast<const vlt::LayoutAlgorithm *>(vlt::PluginLister::pluginInformation(name)))
      names.push_back(name);
  return names;
}

} // namespace

const vlt::Plugin *findLayoutAlgorithm(const std::string &name, std::string &error) {
  const std::vector<std::string> names = layoutAlgorithmNames();
  // `match` points into the local `names`, so it is used up here; what leaves the function is the
  // registry's own pointer.
  if (const std::string *match = sameName(name, names))
    return vlt::PluginLister::pluginInformation(*match);
  error =
      (vlt::PluginLister::pluginInformation(name) ? "\"" + name + "\" is not a layout algorithm"
                                                  : "no algorithm \"" + name + "\" is registered") +
      didYouMean(name, names) + " (layout algorithms: " + quotedNames(names) + ")";
  return nullptr;
}

const vlt::ParameterDescription *declaredParameter(const vlt::Plugin &algorithm,
                                                   std::string_view name, vlt::ParameterKind kind) {
  // A parameter of the right name but another kind counts as not declared, so a caller may use the
  // value as `kind` without checking again.
  for (const vlt::ParameterDescription &parameter : algorithm.getParameters())
    if (parameter.name == name && vlt::parameterKind(parameter.type) == kind) return &parameter;
  return nullptr;
}

bool buildParameterSet(const vlt::Plugin &algorithm, const std::vector<std::string> &assignments,
                       vlt::DataSet &parameters, std::string &error) {
  // The defaults go in first, so that an assignment overwrites them. At a failing assignment the
  // earlier ones stay in `parameters`.
  algorithm.buildDefaultDataSet(parameters);
  const ParameterAssignments parser(algorithm.name(), algorithm.getParameters());
  for (const std::string &assignment : assignments)
    if (!parser.apply(assignment, parameters, error)) return false;
  return true;
}

LayoutOutcome runLayout(const vlt::Plugin &algorithmInfo, vlt::Graph &graph,
                        vlt::DataSet &parameters, vlt::PluginProgress &progress,
                        vlt::LayoutProperty &layout, std::uint64_t seed, std::string &problem) {
  // Seeded before the object is made, so numbers drawn in its constructor follow the seed too.
  vlt::setSeedOfRandomSequence(seed);
  vlt::AlgorithmContext context(&graph, &parameters, &progress, &layout);
  context.seed = seed;
  try {
    // Declared before the algorithm object and so destroyed after it: the allowance covers the
    // object's whole life.
    const ThreadAllowance threads;
    std::unique_ptr<vlt::LayoutAlgorithm> algorithm =
        vlt::PluginLister::getPluginObject<vlt::LayoutAlgorithm>(algorithmInfo.name(), &context);
    if (!algorithm) {
      problem = "the registry made no layout algorithm object";
      return LayoutOutcome::Failed;
    }
    if (!algorithm->check(problem)) return LayoutOutcome::Refused;
    if (algorithm->run()) return LayoutOutcome::Done;
    // `check` writes `problem` itself, while a failed `run` leaves its reason in the progress
    // object.
    problem = progress.getErrorMessage();
  } catch (const std::bad_alloc &) {
    problem = NOT_ENOUGH_MEMORY;
  }
  return LayoutOutcome::Failed;
}

bool runLayoutAlgorithm(const vlt::Plugin &algorithmInfo, vlt::Graph &graph,
                        vlt::DataSet &parameters, vlt::PluginProgress &progress,
                        vlt::LayoutProperty &layout, std::uint64_t seed, std::string &problem) {
  return runLayout(algorithmInfo, graph, parameters, progress, layout, seed, problem) ==
         LayoutOutcome::Done;
}
