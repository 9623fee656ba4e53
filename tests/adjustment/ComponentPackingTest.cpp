// "Component Packing" through the host's registry: every component moves as
// a whole, no two components touch (discs or boxes, and edges), single
// nodes end beside the rest, a connected graph is left alone, and the packed
// drawing takes the shape asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "AdjustmentScene.h"

namespace {

// Components found the simple way, for checking the plugin's.
std::vector<unsigned> componentOf(const vlt::Graph &g) {
  std::vector<unsigned> of(g.nodeCount());
  for (unsigned v = 0; v < g.nodeCount(); ++v) of[v] = v;
  for (bool changed = true; changed;) {
    changed = false;
    for (unsigned e = 0; e < g.edgeCount(); ++e) {
      const auto &[s, t] = g.edgeEnds(vlt::edge(e));
      const unsigned low = std::min(of[s.id], of[t.id]);
      changed |= of[s.id] != low || of[t.id] != low;
      of[s.id] = of[t.id] = low;
    }
  }
  return of;
}

bool segmentsCross(vlt::Coord a, vlt::Coord b, vlt::Coord c, vlt::Coord d) {
  auto side = [](vlt::Coord p, vlt::Coord q, vlt::Coord r) {
    return (double(q.x()) - p.x()) * (double(r.y()) - p.y()) -
           (double(q.y()) - p.y()) * (double(r.x()) - p.x());
  };
  return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// A component: `size` nodes on a circle around (cx, cy), joined in a cycle
// (an edge for two nodes).
void ring(AdjustmentScene &s, unsigned size, double cx, double cy, double r) {
  const unsigned first = s.graph.nodeCount();
  for (unsigned i = 0; i < size; ++i)
    s.add(cx + r * std::cos(i * 6.283185 / size), cy + r * std::sin(i * 6.283185 / size), 0.1);
  for (unsigned i = 0; i + 1 < size; ++i) s.link(first + i, first + i + 1);
  if (size > 2) s.link(first + size - 1, first);
}

struct Drawing {
  const char *name;
  std::function<void(AdjustmentScene &)> build;
};

const Drawing drawings[] = {
    {"ComponentsOnTopOfEachOther",
     [](AdjustmentScene &s) {
       for (unsigned size : {12u, 7u, 7u, 5u, 3u, 2u, 2u, 30u}) ring(s, size, 0, 0, 0.3 * size);
     }},
    {"GiantAmongSmallOnesAndSingles",
     [](AdjustmentScene &s) {
       std::mt19937 rng(3);
       std::uniform_real_distribution<double> at(-5, 5);
       ring(s, 60, 0, 0, 4);
       for (unsigned i = 0; i < 25; ++i) ring(s, 2 + i % 4, at(rng), at(rng), 0.5);
       for (unsigned i = 0; i < 40; ++i) s.add(at(rng), at(rng), 0.1);
     }},
    {"OnlySingles",
     [](AdjustmentScene &s) {
       for (int i = 0; i < 17; ++i) s.add(i % 3, 0, 0.2);
     }},
};

/// A drawing, its nodes discs or the boxes of AdjustmentScene::makeBoxes.
struct Shaped {
  Drawing drawing;
  bool boxes;
};

std::vector<Shaped> shaped() {
  std::vector<Shaped> all;
  for (bool boxes : {false, true})
    for (const Drawing &d : drawings) all.push_back({d, boxes});
  return all;
}

class ComponentPackingDrawings : public testing::TestWithParam<Shaped> {};

TEST_P(ComponentPackingDrawings, ComponentsMoveWholeAndApart) {
  ASSERT_EQ(adjustmentLoadErrors(), "");
  AdjustmentScene s;
  GetParam().drawing.build(s);
  if (GetParam().boxes) {
    // Boxes wide beside their nodes and a small gap, as labels give: packed
    // by the nodes alone they would run into each other.
    for (unsigned v = 0; v < s.graph.nodeCount(); ++v) s.radius.setNodeValue(vlt::node(v), 0.5);
    s.makeBoxes();
    s.parameters.set("spacing", 0.1f);
  }
  ASSERT_TRUE(s.run("Component Packing")) << s.progress.getErrorMessage();
  const std::vector<unsigned> of = componentOf(s.graph);
  const unsigned n = s.graph.nodeCount();
  // Inner layouts: every member moved by its component's first node's shift
  // (up to the rounding of the sum to a float).
  for (unsigned v = 0; v < n; ++v) {
    const vlt::Coord shift = s.after(of[v]) - s.before(of[v]), own = s.after(v) - s.before(v);
    EXPECT_NEAR(own.x(), shift.x(), 1e-4) << v;
    EXPECT_NEAR(own.y(), shift.y(), 1e-4) << v;
  }
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = i + 1; j < n; ++j) {
      if (of[i] == of[j]) continue;
      const vlt::Coord a = s.after(i), b = s.after(j);
      const double apart = std::hypot(a.x() - b.x(), a.y() - b.y());
      EXPECT_EQ(s.boxes ? s.boxOverlap(i, j, 0) : "", "");
      EXPECT_TRUE(s.boxes || apart >= 0.2) << i << " and " << j << " are " << apart << " apart";
    }
  for (unsigned e = 0; e < s.graph.edgeCount(); ++e)
    for (unsigned f = e + 1; f < s.graph.edgeCount(); ++f) {
      const auto &[a, b] = s.graph.edgeEnds(vlt::edge(e));
      const auto &[c, d] = s.graph.edgeEnds(vlt::edge(f));
      if (of[a.id] == of[c.id]) continue;
      EXPECT_FALSE(segmentsCross(s.after(a.id), s.after(b.id), s.after(c.id), s.after(d.id)))
          << e << " " << f;
    }
  // Single nodes lie outside the box of the other components.
  float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
  for (unsigned v = 0; v < n; ++v)
    if (s.graph.degree(vlt::node(v)) > 0) {
      left = std::min(left, s.after(v).x());
      right = std::max(right, s.after(v).x());
      bottom = std::min(bottom, s.after(v).y());
      top = std::max(top, s.after(v).y());
    }
  for (unsigned v = 0; v < n; ++v)
    if (s.graph.degree(vlt::node(v)) == 0) {
      const vlt::Coord p = s.after(v);
      EXPECT_TRUE(p.x() < left || p.x() > right || p.y() < bottom || p.y() > top) << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ComponentPackingDrawings, testing::ValuesIn(shaped()),
                         [](const auto &info) {
                           return std::string(info.param.drawing.name) +
                                  (info.param.boxes ? "Boxes" : "Discs");
                         });

// One component is left exactly where it was, alone or beside single nodes,
// discs or boxes.
TEST(ComponentPacking, LargestComponentKeepsItsPlace) {
  for (bool boxes : {false, true})
    for (unsigned singles : {0u, 5u}) {
      AdjustmentScene s;
      ring(s, 20, 3, -1, 2);
      for (unsigned i = 0; i < singles; ++i) s.add(3, -1, 0.1);
      if (boxes) s.makeBoxes();
      ASSERT_TRUE(s.run("Component Packing")) << s.progress.getErrorMessage();
      for (unsigned v = 0; v < 20; ++v)
        EXPECT_EQ(s.after(v), s.before(v)) << boxes << " " << singles << " " << v;
    }
}

// Small pieces are packed around a ring, never into it: inside, they would
// read as part of it.
TEST(ComponentPacking, NothingIsPackedInsideAnotherComponent) {
  for (unsigned small : {2u, 3u, 5u}) {
    AdjustmentScene s;
    ring(s, 48, 0, 0, 10);
    for (unsigned i = 0; i < 30; ++i) ring(s, small, 40 + i, 0, 0.4);
    for (unsigned i = 0; i < 20; ++i) s.add(-30, i, 0.1);
    ASSERT_TRUE(s.run("Component Packing")) << s.progress.getErrorMessage();
    double cx = 0, cy = 0;
    for (unsigned v = 0; v < 48; ++v) {
      cx += s.after(v).x() / 48;
      cy += s.after(v).y() / 48;
    }
    for (unsigned v = 48; v < s.graph.nodeCount(); ++v)
      EXPECT_GT(std::hypot(s.after(v).x() - cx, s.after(v).y() - cy), 10) << small << " " << v;
  }
}

// Single nodes stand on a grid of equal steps, in rows and columns; boxes
// as wide as label boxes lie closer in height than in width.
TEST(ComponentPacking, SingleNodesFormAGrid) {
  for (bool boxes : {false, true})
    for (unsigned singles : {1u, 7u, 40u}) {
      AdjustmentScene s;
      ring(s, 30, 0, 0, 5);
      std::mt19937 rng(singles);
      std::uniform_real_distribution<double> at(-5, 5);
      for (unsigned i = 0; i < singles; ++i) s.add(at(rng), at(rng), 0.1);
      if (boxes) s.makeBoxes();
      ASSERT_TRUE(s.run("Component Packing")) << s.progress.getErrorMessage();
      std::vector<float> xs, ys;
      for (unsigned v = 30; v < s.graph.nodeCount(); ++v) {
        xs.push_back(s.after(v).x());
        ys.push_back(s.after(v).y());
      }
      for (std::vector<float> *axis : {&xs, &ys}) {
        std::sort(axis->begin(), axis->end());
        axis->erase(std::unique(axis->begin(), axis->end(),
                                [](float a, float b) { return std::abs(a - b) < 1e-4; }),
                    axis->end());
        for (std::size_t k = 2; k < axis->size(); ++k)
          EXPECT_NEAR((*axis)[k] - (*axis)[k - 1], (*axis)[1] - (*axis)[0], 1e-4) << singles;
      }
      EXPECT_LE(xs.size() * ys.size(), singles + xs.size()) << singles << " nodes, not a grid";
      if (boxes && xs.size() > 1 && ys.size() > 1) {
        EXPECT_LT(ys[1] - ys[0], xs[1] - xs[0]) << singles;
      }
      for (unsigned i = 30; boxes && i < s.graph.nodeCount(); ++i)
        for (unsigned j = i + 1; j < s.graph.nodeCount(); ++j) EXPECT_EQ(s.boxOverlap(i, j, 0), "");
    }
}

TEST(ComponentPacking, PackedDrawingTakesTheAspectRatioAskedFor) {
  for (float aspect : {0.5f, 1.0f, 2.0f}) {
    AdjustmentScene s;
    for (unsigned i = 0; i < 60; ++i) ring(s, 3 + i % 3, 0, 0, 1);
    s.parameters.set("aspect ratio", aspect);
    ASSERT_TRUE(s.run("Component Packing")) << s.progress.getErrorMessage();
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (unsigned v = 0; v < s.graph.nodeCount(); ++v) {
      left = std::min(left, s.after(v).x());
      right = std::max(right, s.after(v).x());
      bottom = std::min(bottom, s.after(v).y());
      top = std::max(top, s.after(v).y());
    }
    const double shape = (right - left) / (top - bottom);
    EXPECT_GT(shape, aspect / 1.5) << aspect;
    EXPECT_LT(shape, aspect * 1.5) << aspect;
  }
}

TEST(ComponentPacking, BadParametersAreRefusedWithTheirReason) {
  const std::pair<std::function<void(vlt::DataSet &)>, std::string> cases[] = {
      {[](vlt::DataSet &p) { p.set("spacing", -1.0f); },
       "\"spacing\" must be a finite number, 0 or more, not -1.000000"},
      {[](vlt::DataSet &p) { p.set("aspect ratio", 0.0f); },
       "\"aspect ratio\" must be a finite number greater than 0, not 0.000000"},
  };
  for (const auto &[spoil, message] : cases) {
    AdjustmentScene s;
    ring(s, 3, 0, 0, 1);
    spoil(s.parameters);
    EXPECT_FALSE(s.run("Component Packing"));
    EXPECT_EQ(s.progress.getErrorMessage(), message);
  }
  for (const BadInput &bad : badShapes()) {
    AdjustmentScene s;
    ring(s, 3, 0, 0, 1);
    bad.spoil(s);
    EXPECT_FALSE(s.run("Component Packing"));
    EXPECT_EQ(s.progress.getErrorMessage(), bad.message);
  }
}

} // namespace
