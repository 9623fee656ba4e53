#include "LinLogAlgorithm.h"

#include <initializer_list>
#include <iostream>
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginLister.h>
#include <velto/PluginProgress.h>

#include "LinLogLayout.h"

namespace {

struct HelpRow {
  const char *key;
  const char *value;
};

// One line of HTML: the style sheet the host's dialogs share, a table of
// (key, value) rows, then the sentence that says what the parameter does.
std::string helpText(std::initializer_list<HelpRow> rows, const char *sentence) {
  std::string html =
      R"(<!DOCTYPE html><html><head><style type="text/css">.body { font-family: "Segoe UI", )"
      R"(Candara, "Bitstream Vera Sans", "DejaVu Sans", "Bitstream Vera Sans", "Trebuchet MS", )"
      R"(Verdana, "Verdana Ref", sans-serif; }    .paramtable { width: 100%; border: 0px; )"
      R"(border-bottom: 1px solid #C9C9C9; padding: 5px; }    .help { font-style: italic; )"
      R"(font-size: 90%; }</style></head><body><table border="0" class="paramtable">)";
  for (const HelpRow &row : rows) {
    html += "<tr><td><b>";
    html += row.key;
    html += "</b><td>";
    html += row.value;
    html += "</td></tr>";
  }
  html += R"(</table><p class="help">)";
  html += sentence;
  html += "</p></body></html>";
  return html;
}

// One entry per parameter, in declaration order. Defined before
// LinLogAlgorithmFactoryInitializer (the last object of this file) because
// registration already constructs an algorithm, which reads this table.
const std::string paramHelp[] = {
    helpText({{"type", "Boolean"}}, "If true the layout is in 3D else it is computed in 2D"),
    helpText({{"type", "Boolean"}, {"default", "true"}}, "If true, use the OctTree optimization"),
    helpText({{"type", "DoubleProperty"}},
             "This DoubleProperty is used to compute the length of edges."),
    helpText({{"type", "unsigned integer"}, {"default", "100"}},
             "This parameter allows to limit the number of iterations. The value of 0 "
             "corresponds to a default value of 100."),
    helpText({{"type", "float"}, {"default", "0.0"}},
             "This parameter allows to set the exponent of repulsion."),
    helpText({{"type", "float"}, {"default", "1.0"}},
             "This parameter allows to set the exponent of attraction."),
    helpText({{"type", "float"}, {"default", "0.05"}},
             "This parameter allows to set the factor of gravitation."),
    helpText({{"type", "BooleanProperty"}},
             "This BooleanProperty is used to skip nodes in computation when set to True."),
    helpText({{"type", "LayoutProperty"}},
             "The layout property used to compute the initial position of the graph elements. "
             "If none is given the initial position will be computed by the algorithm."),
};

} // namespace

LinLogAlgorithm::LinLogAlgorithm(const vlt::PluginContext *context)
    : vlt::LayoutAlgorithm(context) {
  addInParameter<bool>("3D layout", paramHelp[0], "false", true);
  addInParameter<bool>("octtree", paramHelp[1], "true", true);
  addInParameter<vlt::DoubleProperty *>("edge weight", paramHelp[2], "", false);
  addInParameter<unsigned int>("max iterations", paramHelp[3], "100", true);
  addInParameter<float>("repulsion exponent", paramHelp[4], "0.0", true);
  addInParameter<float>("attraction exponent", paramHelp[5], "1.0", true);
  addInParameter<float>("gravitation factor", paramHelp[6], "0.05", true);
  addInParameter<vlt::BooleanProperty *>("skip nodes", paramHelp[7], "", false);
  addInParameter<vlt::LayoutProperty *>("initial layout", paramHelp[8], "", false);
}

LinLogAlgorithm::~LinLogAlgorithm() = default;

std::string LinLogAlgorithm::name() const { return "LinLog"; }
std::string LinLogAlgorithm::group() const { return "Force Directed"; }
std::string LinLogAlgorithm::author() const { return "Velto LinLog team"; }
std::string LinLogAlgorithm::date() const { return "11/02/13"; }
std::string LinLogAlgorithm::info() const {
  return "The LinLog layout algorithm</br>an energy model layout.";
}
std::string LinLogAlgorithm::release() const { return "1.0"; }
std::string LinLogAlgorithm::veltoRelease() const { return "4.3"; }

bool LinLogAlgorithm::run() {
  // The engine reads both for every node; without them there is nothing to lay out.
  if (!graph) {
    std::cerr << "graph is Null\n";
    return false;
  }
  if (!result) {
    std::cerr << "layout result is null\n";
    return false;
  }

  // Fallbacks for absent keys. Two differ from the declared defaults: without
  // "octtree" the exact minimiser runs, without "gravitation factor" the
  // engine's own factor 0.9 applies.
  bool is3D = false;
  bool useOctTree = false;
  vlt::DoubleProperty *edgeWeight = nullptr;
  unsigned int max_iter = 100;
  float aExp = 1.0f;
  float rExp = 0.0f;
  float gFac = 0.9f;
  vlt::BooleanProperty *skipNodes = nullptr;
  vlt::LayoutProperty *layout = nullptr;
  if (dataSet) {
    dataSet->get("3D layout", is3D);
    dataSet->get("octtree", useOctTree);
    dataSet->get("edge weight", edgeWeight);
    dataSet->get("max iterations", max_iter);
    dataSet->get("attraction exponent", aExp);
    dataSet->get("repulsion exponent", rExp);
    dataSet->get("gravitation factor", gFac);
    dataSet->get("skip nodes", skipNodes);
    dataSet->get("initial layout", layout);
  }
  if (!inputsBelongToGraph(edgeWeight, skipNodes, layout)) return false;

  linlog.reset();
  linlog = std::make_unique<LinLogLayout>(graph, pluginProgress);

  if (layout)
    *result = *layout;
  else if (!placeAtRandom(is3D))
    return false;

  if (!linlog->initAlgo(result, edgeWeight, aExp, rExp, gFac, max_iter, is3D, useOctTree,
                        skipNodes))
    return false;
  return linlog->startAlgo();
}

// The engine indexes these properties by the ids of `graph`; one of another
// graph would be read or written out of its bounds. (An initial layout of
// another graph is safe: copying it keeps the result's own size.)
bool LinLogAlgorithm::inputsBelongToGraph(const vlt::DoubleProperty *edgeWeight,
                                          const vlt::BooleanProperty *skipNodes,
                                          const vlt::LayoutProperty *initialLayout) const {
  const char *stranger = nullptr;
  if (edgeWeight && edgeWeight->getGraph() != graph)
    stranger = "\"edge weight\"";
  else if (skipNodes && skipNodes->getGraph() != graph)
    stranger = "\"skip nodes\"";
  else if (initialLayout && result->getGraph() != graph)
    stranger = "the result layout";
  if (!stranger) return true;
  if (pluginProgress)
    pluginProgress->setErrorMessage(std::string(stranger) +
                                    " does not belong to the graph being laid out");
  return false;
}

bool LinLogAlgorithm::placeAtRandom(bool is3D) {
  std::string err;
  bool placed = false;
  if (is3D) {
    // A flat start would keep a 3D run flat: with every z equal no force has
    // a z component, so no node could ever leave that plane.
    vlt::DataSet randomParameters;
    randomParameters.set("3D layout", true);
    placed = graph->applyPropertyAlgorithm("Random layout", result, err, nullptr,
                                           &randomParameters);
  } else {
    placed = graph->applyPropertyAlgorithm("Random layout", result, err, nullptr, nullptr);
  }
  if (!placed && pluginProgress) pluginProgress->setErrorMessage(err);
  return placed;
}

LinLogAlgorithmFactory::LinLogAlgorithmFactory() { vlt::PluginLister::registerPlugin(this); }

vlt::Plugin *LinLogAlgorithmFactory::createPluginObject(vlt::PluginContext *context) {
  return new LinLogAlgorithm(context);
}

LinLogAlgorithmFactory LinLogAlgorithmFactoryInitializer;
