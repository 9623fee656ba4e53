#include "LinLogAlgorithm.h"

#include <initializer_list>
#include <iostream>
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>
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
    : linlog::LinLogDriver(context) {
  addInParameter<bool>("3D layout", paramHelp[0], "false", true);
  addInParameter<bool>("octtree", paramHelp[1], "true", true);
  addInParameter<vlt::DoubleProperty *>("edge weight", paramHelp[2], "", false);
  addInParameter<unsigned int>("max iterations", paramHelp[3], "100", true);
  addInParameter<float>("repulsion exponent", paramHelp[4], "0.0", true);
  addInParameter<float>("attraction exponent", paramHelp[5], "1.0", true);
  addInParameter<float>("gravitation factor", paramHelp[6], "0.05", true);
  addInParameter<vlt::BooleanProperty *>("skip nodes", paramHelp[7], "", false);
  addInParameter<vlt::LayoutProperty *>("initial layout", paramHelp[8], "", false);
  declareLinLogEnergy();
}

LinLogAlgorithm::~LinLogAlgorithm() = default;

std::string LinLogAlgorithm::name() const { return "LinLog"; }
std::string LinLogAlgorithm::date() const { return "11/02/13"; }
std::string LinLogAlgorithm::info() const {
  return "The LinLog layout algorithm</br>an energy model layout.";
}

std::string LinLogAlgorithm::coincidenceCause(const vlt::DataSet &parameters) const {
  // The octree minimiser passes over a cell whose barycentre is exactly the
  // moving node's position, so nodes that meet feel no repulsion there and
  // stay together. Two nodes alone meet in the first iteration: the step
  // limit lets each reach their barycentre exactly.
  bool octree = false;
  if (parameters.get("octtree", octree) && octree)
    return "LinLog's octree minimiser feels no repulsion between nodes on one point, so nodes "
           "that meet stay together; -p \"octtree=false\" counts that repulsion";
  return "";
}

std::string LinLogAlgorithm::unboundedEnergyOutput(const vlt::DataSet &parameters) const {
  // Nodes that fly apart, or whose forces are not finite, leave the cells
  // the octree keeps them in; it says so for each one it cannot find.
  bool octree = false;
  if (parameters.get("octtree", octree) && octree)
    return "LinLog's octree minimiser then prints its own line \"assert: the selected child it "
           "is not supposed to be NULL!\" each time it loses a node";
  return "";
}

bool LinLogAlgorithm::run() {
  // The engine reads both for every node; without them there is nothing to lay out.
  if (const char *missing = missingInput()) {
    std::cerr << missing << "\n";
    return false;
  }

  // Fallbacks for absent keys. Two differ from the declared defaults: without
  // "octtree" the exact minimiser runs, without "gravitation factor" the
  // engine's own factor 0.9 applies.
  const bool is3D = parameter("3D layout", false);
  const bool useOctTree = parameter("octtree", false);
  vlt::DoubleProperty *edgeWeight = parameter<vlt::DoubleProperty *>("edge weight", nullptr);
  const unsigned int max_iter = parameter("max iterations", 100u);
  const float aExp = parameter("attraction exponent", 1.0f);
  const float rExp = parameter("repulsion exponent", 0.0f);
  const float gFac = parameter("gravitation factor", 0.9f);
  vlt::BooleanProperty *skipNodes = parameter<vlt::BooleanProperty *>("skip nodes", nullptr);
  vlt::LayoutProperty *layout = parameter<vlt::LayoutProperty *>("initial layout", nullptr);
  // (An initial layout of another graph is safe: copying it keeps the
  // result's own size.)
  if (!inputsBelongToGraph(edgeWeight, skipNodes, layout != nullptr)) return false;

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

void LinLogAlgorithm::refuseUnheard(const std::string &) const {}

LinLogAlgorithmFactory LinLogAlgorithmFactoryInitializer;
