// Every registered layout algorithm over the same family of odd graphs: the
// host's own, the plugins of the plugin folder and the example plugin, run
// as a front end runs them. An algorithm joins by being registered; what a
// case needs beyond the graph (an initial layout, skip nodes, 3D) comes from
// the parameters the algorithm declares, never from its name.
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/LayoutAlgorithm.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginLister.h>
#include <velto/PluginLoader.h>
#include <velto/SimplePluginProgress.h>

#include "LayoutRun.h"

namespace {

using vlt::ParameterKind;
using Positions = std::vector<vlt::Coord>;

/// The plugin folders a host loads: the build's own and the example's.
struct Registry {
  std::vector<vlt::PluginLoadResult> loads;
  std::vector<std::string> layouts;
  /// Layout algorithms that each folder added, in folder order.
  std::vector<unsigned> addedByFolder;
};

unsigned layoutCount(std::vector<std::string> *names = nullptr) {
  unsigned count = 0;
  for (const std::string &name : vlt::PluginLister::availablePlugins())
    if (dynamic_cast<const vlt::LayoutAlgorithm *>(vlt::PluginLister::pluginInformation(name))) {
      ++count;
      if (names) names->push_back(name);
    }
  return count;
}

const Registry &registry() {
  static const Registry loaded = [] {
    Registry r;
    for (const std::string &folder :
         {vlt::defaultPluginDirectory(), std::string(VELTO_EXAMPLE_PLUGIN_DIR)}) {
      const unsigned before = layoutCount();
      for (vlt::PluginLoadResult &load : vlt::loadPluginsFromDirectory(folder))
        r.loads.push_back(std::move(load));
      r.addedByFolder.push_back(layoutCount() - before);
    }
    layoutCount(&r.layouts);
    return r;
  }();
  return loaded;
}

TEST(LayoutRegistry, EveryPluginFolderLoadsAndAddsLayouts) {
  const Registry &r = registry();
  for (const vlt::PluginLoadResult &load : r.loads) {
    EXPECT_TRUE(load.loaded) << load.path << ": " << load.error;
    EXPECT_TRUE(load.warnings.empty()) << load.path << ": " << load.warnings.front();
  }
  for (unsigned added : r.addedByFolder) EXPECT_GT(added, 0u);
}

/// A graph, the properties a run may take and the run's own objects.
struct Scene {
  vlt::Graph graph;
  vlt::LayoutProperty result{&graph, "result"};
  vlt::LayoutProperty start{&graph, "start"};
  vlt::BooleanProperty skip{&graph, "skip"};
  vlt::DataSet parameters;
  vlt::SimplePluginProgress progress;
  std::string problem;

  void link(unsigned a, unsigned b) { graph.addEdge(vlt::node(a), vlt::node(b)); }
  void path(unsigned first, unsigned count) {
    for (unsigned u = first; u + 1 < first + count; ++u) link(u, u + 1);
  }
  void clique(unsigned first, unsigned count) {
    for (unsigned a = first; a < first + count; ++a)
      for (unsigned b = a + 1; b < first + count; ++b) link(a, b);
  }
  /// Two 8-cliques joined by one edge, then a path of 6.
  void twoCliquesAndAPath() {
    graph.addNodes(22);
    clique(0, 8);
    clique(8, 8);
    link(7, 8);
    path(16, 6);
  }
  /// A start on a grid in the plane z = 0, every node on a point of its own.
  void spreadStart() {
    for (vlt::node n : graph.nodes())
      start.setNodeValue(n, vlt::Coord(float(n.id % 7) * 10, float(n.id / 7) * 10, 0));
  }
  Positions positions() const { return result.nodeValues(); }
};

bool allFinite(const Positions &positions) {
  for (const vlt::Coord &p : positions)
    for (unsigned axis = 0; axis < 3; ++axis)
      if (!std::isfinite(p[axis])) return false;
  return true;
}

bool sameBits(const Positions &a, const Positions &b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(vlt::Coord)) == 0;
}

/// "Random layout" -> "RandomLayout": test names are letters and digits.
std::string testName(const testing::TestParamInfo<std::string> &info) {
  std::string name;
  bool upper = true;
  for (char c : info.param) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

class LayoutContract : public testing::TestWithParam<std::string> {
protected:
  const vlt::Plugin &algorithm() const { return *vlt::PluginLister::pluginInformation(GetParam()); }
  bool declares(std::string_view name, ParameterKind kind) const {
    return declaredParameter(algorithm(), name, kind) != nullptr;
  }

  /// Runs the algorithm on `s` as a front end does, with seed 1: the
  /// declared defaults under the scene's own parameters, and every property
  /// the algorithm requires (declared mandatory, with no default) taken
  /// from the scene: its start, its skip nodes, weights of 1.
  bool run(Scene &s) {
    vlt::DataSet parameters;
    algorithm().buildDefaultDataSet(parameters);
    for (const std::string &name : s.parameters.keys()) copyEntry(s.parameters, name, parameters);
    vlt::DoubleProperty unitWeights(&s.graph, "weights");
    unitWeights.setAllEdgeValue(1.0);
    for (const vlt::ParameterDescription &p : algorithm().getParameters()) {
      if (!p.mandatory || !p.defaultValue.empty() || parameters.exists(p.name)) continue;
      switch (vlt::parameterKind(p.type)) {
      case ParameterKind::LayoutProperty: parameters.set(p.name, &s.start); break;
      case ParameterKind::BooleanProperty: parameters.set(p.name, &s.skip); break;
      case ParameterKind::DoubleProperty: parameters.set(p.name, &unitWeights); break;
      default: ADD_FAILURE() << "no value to give the required parameter \"" << p.name << "\"";
      }
    }
    return runLayoutAlgorithm(algorithm(), s.graph, parameters, s.progress, s.result, 1, s.problem);
  }

  /// The entry `name` of `from` into `to`, for the value types the cases set.
  static void copyEntry(const vlt::DataSet &from, const std::string &name, vlt::DataSet &to) {
    if (bool b; from.get(name, b)) to.set(name, b);
    if (vlt::LayoutProperty * layout; from.get(name, layout)) to.set(name, layout);
    if (vlt::BooleanProperty * flags; from.get(name, flags)) to.set(name, flags);
  }
};

struct OddGraph {
  const char *what;
  std::function<void(Scene &)> build;
};

const OddGraph ODD_GRAPHS[] = {
    {"no nodes", [](Scene &) {}},
    {"one node", [](Scene &s) { s.graph.addNodes(1); }},
    {"two nodes and their edge",
     [](Scene &s) {
       s.graph.addNodes(2);
       s.link(0, 1);
     }},
    {"isolated nodes only", [](Scene &s) { s.graph.addNodes(12); }},
    {"isolated nodes beside a path",
     [](Scene &s) {
       s.graph.addNodes(15);
       s.path(0, 10);
     }},
    {"self-loops",
     [](Scene &s) {
       s.graph.addNodes(8);
       s.path(0, 8);
       for (unsigned u = 0; u < 8; u += 2) s.link(u, u);
     }},
    {"multi-edges both ways",
     [](Scene &s) {
       s.graph.addNodes(6);
       for (unsigned u = 0; u + 1 < 6; ++u) {
         s.link(u, u + 1);
         s.link(u, u + 1);
         s.link(u + 1, u);
       }
     }},
    {"a star",
     [](Scene &s) {
       s.graph.addNodes(41);
       for (unsigned u = 1; u < 41; ++u) s.link(0, u);
     }},
    {"two cliques, a bridge and a path", [](Scene &s) { s.twoCliquesAndAPath(); }},
};

// Each run ends well with a finite position for every node, and a 2D run
// (the declared default, or an algorithm without "3D layout") keeps z at 0.
TEST_P(LayoutContract, OddGraphsGiveFinitePlanarPositions) {
  for (const OddGraph &g : ODD_GRAPHS) {
    SCOPED_TRACE(g.what);
    Scene s;
    g.build(s);
    s.spreadStart();
    ASSERT_TRUE(run(s)) << s.problem;
    const Positions p = s.positions();
    ASSERT_EQ(p.size(), s.graph.nodeCount());
    EXPECT_TRUE(allFinite(p));
    for (const vlt::Coord &c : p) EXPECT_EQ(c.z(), 0.0f);
  }
}

TEST_P(LayoutContract, SameSeedSameLayout) {
  Positions layouts[2];
  for (Positions &layout : layouts) {
    Scene s;
    s.twoCliquesAndAPath();
    s.spreadStart();
    ASSERT_TRUE(run(s)) << s.problem;
    layout = s.positions();
  }
  EXPECT_TRUE(sameBits(layouts[0], layouts[1]));
}

// Given as a property of its own, the start is read, never written.
TEST_P(LayoutContract, AnInitialLayoutStaysUntouched) {
  if (!declares("initial layout", ParameterKind::LayoutProperty))
    GTEST_SKIP() << "declares no \"initial layout\"";
  Scene s;
  s.twoCliquesAndAPath();
  s.spreadStart();
  const Positions start = s.start.nodeValues();
  s.parameters.set("initial layout", &s.start);
  ASSERT_TRUE(run(s)) << s.problem;
  EXPECT_TRUE(sameBits(s.start.nodeValues(), start));
  EXPECT_TRUE(allFinite(s.positions()));
}

// Skipped nodes keep their start bit for bit. Without an initial layout
// where they stay is the algorithm's own start, so the case needs one.
TEST_P(LayoutContract, SkipNodesKeepTheirStart) {
  if (!declares("skip nodes", ParameterKind::BooleanProperty))
    GTEST_SKIP() << "declares no \"skip nodes\"";
  if (!declares("initial layout", ParameterKind::LayoutProperty))
    GTEST_SKIP() << "declares \"skip nodes\" but no \"initial layout\" to start them from";
  Scene s;
  s.twoCliquesAndAPath();
  s.spreadStart();
  for (vlt::node n : s.graph.nodes()) s.skip.setNodeValue(n, n.id % 3 == 0);
  s.parameters.set("initial layout", &s.start);
  s.parameters.set("skip nodes", &s.skip);
  ASSERT_TRUE(run(s)) << s.problem;
  for (vlt::node n : s.graph.nodes()) {
    if (s.skip.getNodeValue(n)) {
      EXPECT_EQ(s.result.getNodeValue(n), s.start.getNodeValue(n)) << n.id;
    }
  }
}

// A 3D run gives finite positions; from a start of its own (not the flat
// start a required initial layout is) it leaves the plane.
TEST_P(LayoutContract, ThreeDimensionsAreFiniteAndLeaveThePlane) {
  if (!declares("3D layout", ParameterKind::Boolean)) GTEST_SKIP() << "declares no \"3D layout\"";
  for (const OddGraph &g : ODD_GRAPHS) {
    SCOPED_TRACE(g.what);
    Scene s;
    g.build(s);
    s.spreadStart();
    s.parameters.set("3D layout", true);
    ASSERT_TRUE(run(s)) << s.problem;
    EXPECT_TRUE(allFinite(s.positions()));
  }
  Scene s;
  s.twoCliquesAndAPath();
  s.parameters.set("3D layout", true);
  ASSERT_TRUE(run(s)) << s.problem;
  bool startedOnItsOwn = true;
  for (const vlt::ParameterDescription &p : algorithm().getParameters())
    startedOnItsOwn &= !(p.mandatory && p.defaultValue.empty() &&
                         vlt::parameterKind(p.type) == ParameterKind::LayoutProperty);
  unsigned offPlane = 0;
  for (const vlt::Coord &c : s.positions()) offPlane += c.z() != 0.0f;
  if (startedOnItsOwn) {
    EXPECT_GT(offPlane, 0u);
  }
}

// A stop at the first report ends the run well, early and with finite
// positions; a cancel there makes it fail. An algorithm that never reports
// progress cannot be asked either.
TEST_P(LayoutContract, StopEndsWellAndCancelFails) {
  Scene full;
  full.twoCliquesAndAPath();
  full.spreadStart();
  ASSERT_TRUE(run(full)) << full.problem;
  const std::size_t reports = full.progress.reports().size();
  if (reports == 0) GTEST_SKIP() << "reports no progress";

  Scene stopped;
  stopped.twoCliquesAndAPath();
  stopped.spreadStart();
  stopped.progress.answerAt(1, vlt::VLT_STOP);
  ASSERT_TRUE(run(stopped)) << stopped.problem;
  EXPECT_TRUE(allFinite(stopped.positions()));
  if (reports > 1) {
    EXPECT_LT(stopped.progress.reports().size(), reports);
  }

  Scene cancelled;
  cancelled.twoCliquesAndAPath();
  cancelled.spreadStart();
  cancelled.progress.answerAt(1, vlt::VLT_CANCEL);
  EXPECT_FALSE(run(cancelled));
}

// Made through the registry without a result to fill, the algorithm says
// no instead of writing anywhere.
TEST_P(LayoutContract, WithoutAResultItFails) {
  Scene s;
  s.twoCliquesAndAPath();
  vlt::DataSet parameters;
  algorithm().buildDefaultDataSet(parameters);
  vlt::AlgorithmContext context(&s.graph, &parameters, &s.progress, nullptr);
  auto object = vlt::PluginLister::getPluginObject<vlt::LayoutAlgorithm>(GetParam(), &context);
  ASSERT_NE(object, nullptr);
  std::string problem;
  EXPECT_FALSE(object->check(problem) && object->run());
}

INSTANTIATE_TEST_SUITE_P(Registered, LayoutContract, testing::ValuesIn(registry().layouts),
                         testName);

} // namespace
