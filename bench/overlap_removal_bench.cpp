// Overlap removal on the drawings velto-layout makes: les misérables and
// football, planted partitions of 1,000 and 100,000 nodes, each laid out by
// "LinLog Multilevel" (seed 1) and packed as the tool does, every node the
// disc the pictures draw for its degree; les misérables and football also
// with every node the box of its disc and label that Label Adjust settles
// on (velto-layout --labels label --no-overlap, 1200 x 1200). For "Overlap Removal" and, on the
// same positions and discs, Graphviz's PRISM (`neato -n -Goverlap=prism`,
// the overlap step of `sfdp -Goverlap=prism` without a new layout; no gap
// between discs, `sep=+0`, and no scaling of the drawing first,
// `overlap_scaling=0`, as ours):
// overlapping pairs before and after, time, mean displacement in median edge
// lengths, neighbourhood preservation before and after and the rank
// correlation of pairwise distances between before and after.
//
//   overlap_removal_bench [--graphs a,b,...] [--no-graphviz]
//
// Neighbourhood preservation: the mean over nodes of the Jaccard index of a
// node's graph neighbours and its deg(v) nearest nodes in the drawing (over
// a fixed sample of 2,000 nodes on larger graphs). Rank correlation:
// Spearman's, over every pair up to 700 nodes, else 200,000 fixed random
// pairs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <numeric>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <OverlapRemoval/DiscLayout.h>
#include <OverlapRemoval/OverlapRemover.h>
#include <OverlapRemoval/OverlapScan.h>
#include <velto/DataSet.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginLoader.h>
#include <velto/SimplePluginProgress.h>

#include "BenchGraphs.h"
#include "GraphReader.h"
#include "LabelAdjust.h"
#include "LayoutAdjustment.h"
#include "LayoutRun.h"
#include "NodeSizes.h"

extern char **environ;

namespace {

struct GraphCase {
  const char *name;
  std::function<bool(GraphDocument &)> make;
  bool labels = false; ///< nodes as the boxes of their discs and labels
};

bool readExample(GraphDocument &document, const char *file) {
  ReadError error;
  if (readGraphFile(std::string(VELTO_EXAMPLES_DIR) + "/" + file, std::nullopt, document, error))
    return true;
  std::cerr << error.toString() << "\n";
  return false;
}

bool plantedPartition(GraphDocument &document, unsigned nodes, std::uint64_t seed) {
  BenchGraph g;
  makePlantedPartition(g, nodes, 5 * nodes, 10, 0.9, seed);
  document.graph.addNodes(nodes);
  for (unsigned e = 0; e < g.graph.edgeCount(); ++e) {
    const auto &[u, v] = g.graph.edgeEnds(vlt::edge(e));
    document.graph.addEdge(u, v);
  }
  return true;
}

const GraphCase graphCases[] = {
    {"lesmis", [](GraphDocument &d) { return readExample(d, "lesmis.graphml"); }},
    {"football", [](GraphDocument &d) { return readExample(d, "football.graphml"); }},
    {"lesmis-labels", [](GraphDocument &d) { return readExample(d, "lesmis.graphml"); }, true},
    {"football-labels", [](GraphDocument &d) { return readExample(d, "football.graphml"); },
     true},
    {"sbm-1k", [](GraphDocument &d) { return plantedPartition(d, 1000, 21); }},
    {"sbm-100k", [](GraphDocument &d) { return plantedPartition(d, 100000, 22); }},
};

using Points = std::vector<std::pair<double, double>>;

/// What one removal gave.
struct Outcome {
  bool ran = false;
  std::size_t pairsAfter = 0;
  double seconds = 0, cpuSeconds = 0, displacement = 0, preservation = 0, rankCorrelation = 0;
  unsigned steps = 0;
};

double medianEdgeLength(const vlt::Graph &g, const Points &p) {
  std::vector<double> lengths;
  for (unsigned e = 0; e < g.edgeCount(); ++e) {
    const auto &[u, v] = g.edgeEnds(vlt::edge(e));
    const double l = std::hypot(p[u.id].first - p[v.id].first, p[u.id].second - p[v.id].second);
    if (l > 0) lengths.push_back(l);
  }
  std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
  return lengths[lengths.size() / 2];
}

/// Nodes to measure at: all of a small graph, else a fixed sample.
std::vector<unsigned> sampleNodes(unsigned n) {
  std::vector<unsigned> nodes(n);
  std::iota(nodes.begin(), nodes.end(), 0u);
  if (n <= 2000) return nodes;
  std::mt19937_64 rng(5);
  std::shuffle(nodes.begin(), nodes.end(), rng);
  nodes.resize(2000);
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

// Jaccard index of graph neighbours and the deg(v) nearest nodes, averaged.
double neighbourhoodPreservation(const vlt::Graph &g, const Points &p) {
  const std::vector<unsigned> nodes = sampleNodes(g.nodeCount());
  std::vector<double> jaccard(nodes.size(), 0);
  tbb::task_arena().execute([&] {
    tbb::parallel_for(std::size_t(0), nodes.size(), [&](std::size_t k) {
      const unsigned v = nodes[k];
      std::vector<unsigned> neighbours;
      for (vlt::edge e : g.incidence(vlt::node(v))) {
        const unsigned w = g.oppositeNode(e, vlt::node(v)).id;
        if (w != v) neighbours.push_back(w);
      }
      std::sort(neighbours.begin(), neighbours.end());
      neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
      if (neighbours.empty()) return;
      std::vector<std::pair<double, unsigned>> byDistance;
      byDistance.reserve(g.nodeCount());
      for (unsigned w = 0; w < g.nodeCount(); ++w)
        if (w != v)
          byDistance.push_back({std::hypot(p[w].first - p[v].first, p[w].second - p[v].second), w});
      const std::size_t k2 = neighbours.size();
      std::nth_element(byDistance.begin(), byDistance.begin() + (k2 - 1), byDistance.end());
      std::vector<unsigned> nearest;
      for (std::size_t i = 0; i < k2; ++i) nearest.push_back(byDistance[i].second);
      std::sort(nearest.begin(), nearest.end());
      std::vector<unsigned> common;
      std::set_intersection(neighbours.begin(), neighbours.end(), nearest.begin(), nearest.end(),
                            std::back_inserter(common));
      jaccard[k] = double(common.size()) / double(2 * k2 - common.size());
    });
  });
  return std::accumulate(jaccard.begin(), jaccard.end(), 0.0) / double(nodes.size());
}

std::vector<double> ranks(const std::vector<double> &values) {
  std::vector<unsigned> order(values.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&](unsigned a, unsigned b) { return values[a] < values[b]; });
  std::vector<double> rank(values.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j < order.size() && values[order[j]] == values[order[i]]) ++j;
    for (std::size_t k = i; k < j; ++k) rank[order[k]] = 0.5 * double(i + j - 1);
    i = j;
  }
  return rank;
}

// Spearman's rank correlation of pairwise distances before and after.
double rankCorrelation(const Points &before, const Points &after) {
  const unsigned n = static_cast<unsigned>(before.size());
  std::vector<std::pair<unsigned, unsigned>> pairs;
  if (n <= 700) {
    for (unsigned i = 0; i < n; ++i)
      for (unsigned j = i + 1; j < n; ++j) pairs.push_back({i, j});
  } else {
    std::mt19937_64 rng(7);
    while (pairs.size() < 200000) {
      const unsigned i = rng() % n, j = rng() % n;
      if (i != j) pairs.push_back({i, j});
    }
  }
  std::vector<double> a, b;
  for (auto [i, j] : pairs) {
    a.push_back(std::hypot(before[i].first - before[j].first, before[i].second - before[j].second));
    b.push_back(std::hypot(after[i].first - after[j].first, after[i].second - after[j].second));
  }
  const std::vector<double> ra = ranks(a), rb = ranks(b);
  const double mean = 0.5 * double(ra.size() - 1);
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t k = 0; k < ra.size(); ++k) {
    sab += (ra[k] - mean) * (rb[k] - mean);
    saa += (ra[k] - mean) * (ra[k] - mean);
    sbb += (rb[k] - mean) * (rb[k] - mean);
  }
  return sab / std::sqrt(saa * sbb);
}

Points pointsOf(const overlap::DiscLayout &discs) {
  Points p(discs.size());
  for (unsigned i = 0; i < discs.size(); ++i) p[i] = {discs.x[i], discs.y[i]};
  return p;
}

// Graphviz moves the drawing to its own origin, so every result is first
// shifted back by its mean displacement (which moves no disc nearer another)
// before the displacement is measured. Pairs count as overlapping when they
// overlap by more than a thousandth of their radii: Graphviz writes its
// positions rounded, and pairs it leaves touching would otherwise count.
void measure(const vlt::Graph &g, const overlap::DiscLayout &start, Points after,
             Outcome &outcome) {
  const Points before = pointsOf(start);
  const unsigned n = g.nodeCount();
  double shiftX = 0, shiftY = 0;
  for (unsigned i = 0; i < n; ++i) {
    shiftX += (after[i].first - before[i].first) / n;
    shiftY += (after[i].second - before[i].second) / n;
  }
  for (auto &[x, y] : after) {
    x -= shiftX;
    y -= shiftY;
  }
  double moved = 0;
  for (unsigned i = 0; i < n; ++i)
    moved += std::hypot(after[i].first - before[i].first, after[i].second - before[i].second);
  outcome.displacement = moved / n / medianEdgeLength(g, before);
  outcome.preservation = neighbourhoodPreservation(g, after);
  outcome.rankCorrelation = rankCorrelation(before, after);
  overlap::DiscLayout shrunk = start;
  for (unsigned i = 0; i < n; ++i) {
    shrunk.x[i] = after[i].first;
    shrunk.y[i] = after[i].second;
    shrunk.radius[i] *= 0.999;
    if (!shrunk.boxes()) continue;
    shrunk.halfWidth[i] *= 0.999;
    shrunk.halfHeight[i] *= 0.999;
  }
  outcome.pairsAfter = overlap::OverlapScan(shrunk, 0).pairs().size();
}

/// CPU time of the calling thread: with one thread, what the removal costs
/// whatever else the machine runs.
double threadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

Outcome removeOurs(const vlt::Graph &g, const overlap::DiscLayout &start, unsigned threads) {
  Outcome outcome;
  overlap::DiscLayout discs = start;
  overlap::RemovalSummary summary;
  tbb::task_arena arena(threads == 0 ? tbb::task_arena::automatic : static_cast<int>(threads));
  const auto began = std::chrono::steady_clock::now();
  const double cpuBefore = threadCpuSeconds();
  outcome.ran =
      arena.execute([&] { return overlap::OverlapRemover(discs, 0, nullptr).run(summary); });
  outcome.cpuSeconds = threadCpuSeconds() - cpuBefore;
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  outcome.steps = summary.iterations;
  measure(g, start, pointsOf(discs), outcome);
  return outcome;
}

/// Runs `argv` with standard output and error to /dev/null; its wall time in
/// seconds, or a negative number when it could not run or failed.
double timeProgram(const std::vector<std::string> &argv) {
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto began = std::chrono::steady_clock::now();
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Graphviz reads positions in points (-n) and node sizes in inches; the
// drawing is scaled so that the median disc (or box) is a quarter inch wide.
double graphvizScale(const overlap::DiscLayout &discs) {
  std::vector<double> r(discs.size());
  for (unsigned i = 0; i < discs.size(); ++i) r[i] = discs.reach(i);
  std::nth_element(r.begin(), r.begin() + r.size() / 2, r.end());
  return r[r.size() / 2] > 0 ? 9.0 / r[r.size() / 2] : 1;
}

// Graphviz centres its boxes on their nodes: it is given the boxes' centres.
double offsetX(const overlap::DiscLayout &d, unsigned i) { return d.boxes() ? d.offsetX[i] : 0; }
double offsetY(const overlap::DiscLayout &d, unsigned i) { return d.boxes() ? d.offsetY[i] : 0; }

std::string graphvizSize(const overlap::DiscLayout &d, unsigned i, double scale) {
  std::ostringstream size;
  size.precision(10);
  if (!d.boxes()) {
    size << "width=" << 2 * d.radius[i] * scale / 72;
  } else {
    size << "width=" << 2 * d.halfWidth[i] * scale / 72
         << ", height=" << 2 * d.halfHeight[i] * scale / 72;
  }
  return size.str();
}

Outcome removeGraphviz(const vlt::Graph &g, const overlap::DiscLayout &start,
                       const std::string &name, double &ioSeconds) {
  Outcome outcome;
  const std::string dot = "/tmp/overlap_bench_" + name + ".dot";
  const std::string plain = "/tmp/overlap_bench_" + name + ".plain";
  const double scale = graphvizScale(start);
  {
    std::ofstream out(dot);
    out.precision(10);
    out << "graph G {\nnode [shape=" << (start.boxes() ? "box" : "circle")
        << ", fixedsize=true, label=\"\"];\n";
    for (unsigned i = 0; i < g.nodeCount(); ++i)
      out << "n" << i << " [pos=\"" << (start.x[i] + offsetX(start, i)) * scale << ","
          << (start.y[i] + offsetY(start, i)) * scale << "\", " << graphvizSize(start, i, scale)
          << "];\n";
    for (unsigned e = 0; e < g.edgeCount(); ++e) {
      const auto &[u, v] = g.edgeEnds(vlt::edge(e));
      out << "n" << u.id << " -- n" << v.id << ";\n";
    }
    out << "}\n";
  }
  ioSeconds = timeProgram({"neato", "-n", "-Goverlap=true", "-Tplain", "-o", plain, dot});
  outcome.seconds = timeProgram({"neato", "-n", "-Goverlap=prism", "-Gsep=+0",
                                 "-Goverlap_scaling=0", "-Tplain", "-o", plain, dot});
  if (outcome.seconds < 0) return outcome;
  Points after(g.nodeCount());
  std::ifstream in(plain);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, id;
    double x, y;
    if (fields >> kind >> id >> x >> y && kind == "node") {
      const unsigned i = std::stoul(id.substr(1));
      after[i] = {x * 72 / scale - offsetX(start, i), y * 72 / scale - offsetY(start, i)};
    }
  }
  outcome.ran = true;
  measure(g, start, after, outcome);
  return outcome;
}

void printRow(const char *graph, const char *how, std::size_t before, const Outcome &o,
              double npBefore, const std::string &extra) {
  std::printf("| %s | %s | %zu | %zu | %.3f%s | %.3f | %.3f → %.3f | %.3f |\n", graph, how, before,
              o.pairsAfter, o.seconds, extra.c_str(), o.displacement, npBefore, o.preservation,
              o.rankCorrelation);
}

// The boxes Label Adjust settles on for `layout` (run on a copy), as
// velto-layout --labels label --no-overlap sizes them; `rounds` tells its
// rounds and their time.
bool labelBoxes(GraphDocument &document, const vlt::LayoutProperty &layout,
                overlap::DiscLayout &start, std::string &rounds) {
  vlt::LayoutProperty adjusted(&document.graph, "adjusted");
  adjusted = layout;
  vlt::SimplePluginProgress progress;
  LayoutAdjustment adjustment(document.graph, adjusted, progress);
  DrawOptions draw;
  draw.labels = "label";
  LabelAdjust labels(document, adjusted, draw);
  std::string error;
  if (!labels.run(adjustment, nullptr, true, 1.0f, error) ||
      !start.readBoxes(document.graph, labels.boxes().halfWidth, labels.boxes().halfHeight,
                       &labels.boxes().offset, error)) {
    std::cerr << error << "\n";
    return false;
  }
  rounds = "; Label Adjust " + std::to_string(labels.rounds()) + " rounds, " +
           std::to_string(labels.figures().seconds).substr(0, 5) + " s";
  return true;
}

bool runGraph(const GraphCase &c, bool graphviz) {
  GraphDocument document;
  if (!c.make(document)) return false;
  vlt::Graph &g = document.graph;
  std::string error;
  const vlt::Plugin *multilevel = findLayoutAlgorithm("LinLog Multilevel", error);
  if (!multilevel) {
    std::cerr << error << "\n";
    return false;
  }
  vlt::DataSet parameters;
  multilevel->buildDefaultDataSet(parameters);
  vlt::SimplePluginProgress progress;
  vlt::LayoutProperty layout(&g, "viewLayout");
  LayoutAdjustment adjustment(g, layout, progress);
  if (!runLayoutAlgorithm(*multilevel, g, parameters, progress, layout, 1, error) ||
      !adjustment.pack(nullptr, 1.0f, error)) {
    std::cerr << c.name << ": " << error << "\n";
    return false;
  }
  const LaidOutGraph laidOut{document, layout, false};
  const std::vector<double> radii = NodeSizes(document, "").layoutRadii(laidOut);
  overlap::DiscLayout start;
  start.x.resize(g.nodeCount());
  start.y.resize(g.nodeCount());
  start.radius = radii;
  start.fixed.assign(g.nodeCount(), 0);
  for (unsigned i = 0; i < g.nodeCount(); ++i) {
    start.x[i] = layout.getNodeValue(vlt::node(i)).x();
    start.y[i] = layout.getNodeValue(vlt::node(i)).y();
  }
  std::string labelRounds;
  if (c.labels && !labelBoxes(document, layout, start, labelRounds)) return false;
  const std::size_t before = overlap::OverlapScan(start, 0).pairs().size();
  const double npBefore = neighbourhoodPreservation(g, pointsOf(start));
  const Outcome one = removeOurs(g, start, 1);
  const Outcome all = removeOurs(g, start, 0);
  if (!one.ran || !all.ran) return false;
  printRow(c.name, "Overlap Removal", before, all, npBefore,
           " (1 thread " + std::to_string(one.seconds).substr(0, 5) + ", CPU " +
               std::to_string(one.cpuSeconds).substr(0, 5) + "; " + std::to_string(all.steps) +
               " steps" + labelRounds + ")");
  if (graphviz) {
    double io = 0;
    const Outcome prism = removeGraphviz(g, start, c.name, io);
    if (prism.ran)
      printRow(c.name, "neato -n -Goverlap=prism", before, prism, npBefore,
               " (reading and writing alone " + std::to_string(io).substr(0, 5) + ")");
    else
      std::printf("| %s | neato -n -Goverlap=prism | did not run |\n", c.name);
  }
  std::fflush(stdout);
  return true;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> only;
  bool graphviz = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--graphs" && i + 1 < argc) {
      std::stringstream list(argv[++i]);
      for (std::string name; std::getline(list, name, ',');) only.push_back(name);
    } else if (arg == "--no-graphviz") {
      graphviz = false;
    } else {
      std::cerr << "usage: overlap_removal_bench [--graphs a,b,...] [--no-graphviz]\n";
      return 2;
    }
  }
  for (const auto &r : vlt::loadPluginsFromDirectory(vlt::defaultPluginDirectory()))
    if (!r.loaded) std::cerr << "cannot load " << r.path << ": " << r.error << "\n";
  std::printf("%u hardware threads; seconds of the removal alone (Graphviz: the whole process)\n\n",
              std::thread::hardware_concurrency());
  std::printf("| graph | removal | overlapping pairs before | after | seconds | mean displacement "
              "(median edge lengths) | neighbourhood preservation before → after | rank "
              "correlation of distances |\n|---|---|--:|--:|--:|--:|--:|--:|\n");
  for (const GraphCase &c : graphCases)
    if (only.empty() || std::find(only.begin(), only.end(), c.name) != only.end())
      if (!runGraph(c, graphviz)) return 1;
  return 0;
}
