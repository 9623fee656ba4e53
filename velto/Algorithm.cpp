/*
 * Fills an algorithm's run state from its context and supplies the default check and failure
 * report.
 */
#include <velto/Algorithm.h>

#include <iostream>

namespace vlt {

Algorithm::Algorithm(const PluginContext *context)
    : graph(nullptr), pluginProgress(nullptr), dataSet(nullptr) {
  // With a null context or one of another kind the cast yields null: the pointers stay null and
  // runSeed empty.
  if (auto *ac = dynamic_cast<const AlgorithmContext *>(context)) {
    graph = ac->graph;
    pluginProgress = ac->pluginProgress;
    dataSet = ac->dataSet;
    runSeed = ac->seed;
  }
}

std::string Algorithm::icon() const { return ":/velto/gui/icons/32/plugin_algorithm.png"; }

bool Algorithm::check(std::string &) { return true; }

bool Algorithm::fail(const std::string &reason) const {
  if (pluginProgress)
    pluginProgress->setErrorMessage(reason);
  else
    std::cerr << reason << "\n";
  return false;
}

} // namespace vlt
