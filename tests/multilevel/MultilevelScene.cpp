/*
 * Makes the algorithm from a plugin library that is loaded on first use, its outcome kept for the
 * whole process, success or failure; run() returns false without it, and otherwise seeds the
 * random sequence just before the algorithm starts.
 */
#include "MultilevelScene.h"

#include <velto/PluginLister.h>
#include <velto/PluginLoader.h>
#include <velto/RandomSequence.h>

namespace {

const vlt::PluginLoadResult &load() {
  static const vlt::PluginLoadResult result = vlt::loadPluginLibrary(LINLOG_MULTILEVEL_PLUGIN_FILE);
  return result;
}

} // namespace

std::unique_ptr<vlt::LayoutAlgorithm> makeMultilevel(vlt::PluginContext *context) {
  if (!load().loaded) return nullptr;
  return vlt::PluginLister::getPluginObject<vlt::LayoutAlgorithm>("LinLog Multilevel", context);
}

std::string multilevelLoadError() { return load().loaded ? "" : load().error; }

bool MultilevelScene::run() {
  vlt::AlgorithmContext context(&graph, &parameters, &progress, &result);
  auto algorithm = makeMultilevel(&context);
  if (!algorithm) return false;
  vlt::setSeedOfRandomSequence(7);
  return algorithm->run();
}
