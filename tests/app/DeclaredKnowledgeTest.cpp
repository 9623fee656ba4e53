// What the tool knows of a layout algorithm comes from what the plugin
// declares: value ranges, the cause of coinciding nodes and the energy it
// minimises. A plugin of another author, with parameter names of its own,
// gets the same warnings and the same energy report as the LinLog plugins.
#include <gtest/gtest.h>

#include <LinLogEnergy/LinLogEnergy.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutAlgorithm.h>

#include "EnergyReport.h"
#include "GraphDocument.h"
#include "MeaningfulRanges.h"
#include "RunParameters.h"

namespace {

/// A layout algorithm of another author: its own names for the LinLog
/// energy's inputs, and declarations only when asked to make them.
class StrangerLayout : public vlt::LayoutAlgorithm {
public:
  explicit StrangerLayout(bool declares) : vlt::LayoutAlgorithm(nullptr) {
    addInParameter<float>("pull", "", "2.0");
    addInParameter<float>("push", "", "0.5");
    addInParameter<float>("hold", "", "0.1");
    addInParameter<float>("attraction exponent", "", "3.0");
    addInParameter<vlt::DoubleProperty *>("w", "", "", false);
    if (!declares) return;
    declareRange({"pull", 0, 3, "push", "pull must beat push"});
    declareRange({"hold", 0, 1, "", "hold on"});
    declareMinimisedEnergy({"LinLog",
                            {{"attraction exponent", "pull"},
                             {"repulsion exponent", "push"},
                             {"gravitation factor", "hold"},
                             {"edge weight", "w"}}});
  }
  std::string name() const override { return "Stranger"; }
  std::string group() const override { return "Test"; }
  std::string author() const override { return "someone else"; }
  std::string date() const override { return "25/12/26"; }
  std::string info() const override { return ""; }
  std::string release() const override { return "1.0"; }
  std::string veltoRelease() const override { return "4.3"; }
  std::string coincidenceCause(const vlt::DataSet &parameters) const override {
    float push = 0;
    return parameters.get("push", push) && push > 1 ? "push above 1 merges nodes" : "";
  }
  bool run() override { return true; }
};

struct RangeCase {
  const char *what;
  float pull, push, hold;
  std::vector<std::string> expected;
};

TEST(DeclaredKnowledge, RangeWarningsFollowTheDeclaredRangesInTheirOrder) {
  const StrangerLayout declaring(true), silent(false);
  const RangeCase cases[] = {
      {"inside", 2, 0.5f, 0.1f, {}},
      {"pull beyond",
       4,
       0.5f,
       0.1f,
       {"\"pull\"=4 lies outside [0, 3], where Stranger layouts are meaningful (pull must beat "
        "push)"}},
      {"pull not above push",
       0.5f,
       0.5f,
       0.1f,
       {"\"pull\"=0.5 is not above \"push\"=0.5, where Stranger layouts are meaningful (pull "
        "must beat push)"}},
      {"both",
       0.5f,
       0.5f,
       -1,
       {"\"pull\"=0.5 is not above \"push\"=0.5, where Stranger layouts are meaningful (pull "
        "must beat push)",
        "\"hold\"=-1 lies outside [0, 1], where Stranger layouts are meaningful (hold on)"}},
  };
  for (const RangeCase &c : cases) {
    vlt::DataSet parameters;
    parameters.set("pull", c.pull);
    parameters.set("push", c.push);
    parameters.set("hold", c.hold);
    EXPECT_EQ(rangeWarnings(declaring, parameters), c.expected) << c.what;
    EXPECT_TRUE(rangeWarnings(silent, parameters).empty()) << c.what;
  }
}

TEST(DeclaredKnowledge, TheCauseOfCoincidingNodesIsThePlugins) {
  const StrangerLayout plugin(true);
  vlt::DataSet parameters;
  parameters.set("push", 2.0f);
  EXPECT_EQ(collapseCause(plugin, parameters), "push above 1 merges nodes");
  parameters.set("push", 0.5f);
  EXPECT_EQ(collapseCause(plugin, parameters), "");
}

// The report reads the exponents, the factor and the weights through the
// declared mapping; without a declaration it uses LinLog's defaults, even
// for a parameter that happens to bear a LinLog name.
TEST(DeclaredKnowledge, TheEnergyReportReadsTheDeclaredInputs) {
  GraphDocument document;
  document.graph.addNodes(4);
  for (unsigned u = 0; u < 4; ++u) document.graph.addEdge(vlt::node(u), vlt::node((u + 1) % 4));
  vlt::LayoutProperty layout(&document.graph);
  for (unsigned u = 0; u < 4; ++u)
    layout.setNodeValue(vlt::node(u), vlt::Coord(float(u * u), float(3 * u % 4), 0));
  vlt::DoubleProperty weight(&document.graph);
  for (unsigned e = 0; e < 4; ++e) weight.setEdgeValue(vlt::edge(e), 0.5 * e);
  vlt::DataSet parameters;
  parameters.set("pull", 2.0f);
  parameters.set("push", 0.5f);
  parameters.set("hold", 0.1f);
  parameters.set("attraction exponent", 3.0f);
  parameters.set("w", &weight);
  const LaidOutGraph graph{document, layout, false};

  const StrangerLayout declaring(true);
  const EnergyReport report =
      EnergyReport::measure(graph, RunParameters(declaring, parameters), parameters);
  EXPECT_EQ(report.modelSource, "run");
  EXPECT_EQ(report.attractionExponent, 2.0);
  EXPECT_EQ(report.repulsionExponent, 0.5);
  EXPECT_EQ(report.gravitationFactor, double(0.1f));
  EXPECT_EQ(report.terms.total(), linlog::LinLogEnergy::evaluate(document.graph, layout, &weight, 2,
                                                                 0.5, double(0.1f), false)
                                      .total());

  const StrangerLayout silent(false);
  const EnergyReport defaults =
      EnergyReport::measure(graph, RunParameters(silent, parameters), parameters);
  EXPECT_EQ(defaults.modelSource, "LinLog defaults");
  EXPECT_EQ(defaults.attractionExponent, 1.0);
  EXPECT_EQ(
      defaults.terms.total(),
      linlog::LinLogEnergy::evaluate(document.graph, layout, nullptr, 1, 0, 0.05, false).total());
}

} // namespace
