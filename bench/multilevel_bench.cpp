// LinLog Multilevel beside its peers: wall time with one thread and with
// all, peak memory, the LinLog energy of the result against the energy that
// eight times the work reaches and against the graph's own geometry (meshes,
// cycles), the silhouette of the planted groups over several seeds, and
// graph-tool's sfdp_layout (every thread) scored the same way, with Graphviz
// sfdp's time beside it as the reference of the machine's load. Graphs are
// generated or read (BenchData.h: a missing file stops the program with status 2,
// before any run; a failed run makes it end with 1). Every run is a process of its own
// (this program started again with --case), so its peak memory is its own.
//
//   multilevel_bench [--graphs a,b,...] [--seeds N] [--peers-up-to NODES] [--linlog]
//                    [--save FILE] [--load FILE]...
//
// --seeds: seeds of the all-thread runs (5); --peers-up-to: graph-tool and
// Graphviz run on graphs of at most this many nodes (100,000; graph-tool
// takes minutes there); --linlog adds LinLog at its declared defaults on the
// graphs of at most 100,000 nodes (slow). --save appends every result line
// to FILE; --load takes earlier lines into the table. One run alone:
//   multilevel_bench --case GRAPH ml|linlog|ml+linlog|graph-tool|graphviz THREADS SEED
//   ["NAME=VALUE"]...
// (ml+linlog: LinLog started from the Multilevel layout, its parameters given.)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <LinLogEnergy/LinLogEnergy.h>
#include <velto/DataSet.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginLoader.h>
#include <velto/RunPhases.h>
#include <velto/SimplePluginProgress.h>

#include "AttributeColumn.h"
#include "BenchData.h"
#include "BenchGraphs.h"
#include "GraphReader.h"
#include "GroupSeparation.h"
#include "LayoutPoints.h"
#include "LayoutRun.h"

extern char **environ;

namespace {

/// A graph the benchmark can lay out: its name on the command line, what it is, how to make it.
struct GraphCase {
  const char *name;
  const char *what;
  std::function<bool(BenchGraph &)> make;
};

bool readShared(BenchGraph &g, const char *file, const char *groupAttribute) {
  GraphDocument document;
  ReadError error;
  const std::string path = benchDataFile("multilevel_bench", file);
  if (path.empty()) return false;
  if (!readGraphFile(path, std::nullopt, document, error)) {
    std::cerr << error.toString() << "\n";
    return false;
  }
  g.graph.addNodes(document.graph.nodeCount());
  for (unsigned e = 0; e < document.graph.edgeCount(); ++e) {
    const auto &[u, v] = document.graph.edgeEnds(vlt::edge(e));
    g.graph.addEdge(u, v);
  }
  if (groupAttribute != nullptr)
    if (const AttributeColumn *column = document.findNodeColumn(groupAttribute)) {
      std::map<std::string, int> ids;
      for (unsigned u = 0; u < document.graph.nodeCount(); ++u)
        g.group.push_back(ids.emplace(column->text(u), static_cast<int>(ids.size())).first->second);
    }
  return true;
}

GraphCase planted(const char *name, const char *what, unsigned nodes, unsigned groups,
                  double inside, std::uint64_t seed) {
  return {name, what, [=](BenchGraph &g) {
            makePlantedPartition(g, nodes, 5 * nodes, groups, inside, seed);
            return true;
          }};
}

GraphCase generated(const char *name, const char *what, std::function<void(BenchGraph &)> make) {
  return {name, what, [make](BenchGraph &g) {
            make(g);
            return true;
          }};
}

const std::vector<GraphCase> &graphCases() {
  static const std::vector<GraphCase> all = {
      {"football", "football (labelled)",
       [](BenchGraph &g) { return readShared(g, "football.graphml", "value"); }},
      {"netscience", "netscience",
       [](BenchGraph &g) { return readShared(g, "netscience.graphml", nullptr); }},
      {"power", "power", [](BenchGraph &g) { return readShared(g, "power.graphml", nullptr); }},
      planted("sbm-10k", "planted partition 10k / 50k, 10 groups, 90 % inside", 10000, 10, 0.9, 10),
      planted("sbm-10k-20", "planted partition 10k / 50k, 20 groups, 80 % inside", 10000, 20, 0.8,
              20),
      planted("sbm-10k-50", "planted partition 10k / 50k, 50 groups, 80 % inside", 10000, 50, 0.8,
              21),
      {"as-22july06", "as-22july06",
       [](BenchGraph &g) { return readShared(g, "as-22july06.graphml", nullptr); }},
      generated("grid-100", "grid 100 x 100", [](BenchGraph &g) { makeGrid(g, 100); }),
      generated("grid-300", "grid 300 x 300", [](BenchGraph &g) { makeGrid(g, 300); }),
      generated("grid-1000", "grid 1000 x 1000", [](BenchGraph &g) { makeGrid(g, 1000); }),
      generated("mesh-300", "triangulated mesh 300 x 300",
                [](BenchGraph &g) { makeGrid(g, 300, true); }),
      generated("cycle-20k", "cycle of 20,000 nodes", [](BenchGraph &g) { makeCycle(g, 20000); }),
      generated("powerlaw-100k", "power law with hubs 100k",
                [](BenchGraph &g) { makePowerLaw(g, 100000, 2, 11); }),
      planted("sbm-100k", "planted partition 100k / 500k, 10 groups, 90 % inside", 100000, 10, 0.9,
              12),
      planted("sbm-100k-20", "planted partition 100k / 500k, 20 groups, 80 % inside", 100000, 20,
              0.8, 22),
      planted("sbm-100k-50", "planted partition 100k / 500k, 50 groups, 80 % inside", 100000, 50,
              0.8, 23),
      planted("sbm-1m", "planted partition 1M / 5M, 10 groups, 90 % inside", 1000000, 10, 0.9, 13),
  };
  return all;
}

const GraphCase *findGraphCase(const std::string &name) {
  for (const GraphCase &s : graphCases())
    if (name == s.name) return &s;
  return nullptr;
}

// Mean silhouette of the groups, measured by the layout report's own code
// (exact up to GroupSeparation::exactNodeLimit nodes, a fixed sample of that
// many above), so that the table and `velto-layout --report` agree.
double silhouette(const BenchGraph &g, const vlt::LayoutProperty &layout, bool threeD) {
  if (g.group.empty()) return NAN;
  AttributeColumn groups("group", AttributeColumn::Kind::Number);
  groups.reserve(g.group.size());
  for (std::size_t u = 0; u < g.group.size(); ++u) groups.setNumber(u, g.group[u]);
  LayoutPoints points;
  points.dim = threeD ? 3 : 2;
  points.coordinates.reserve(layout.nodeValues().size() * points.dim);
  for (const vlt::Coord &c : layout.nodeValues())
    for (unsigned k = 0; k < points.dim; ++k) points.coordinates.push_back(c[k]);
  const std::optional<double> value = GroupSeparation::measure(points, groups).silhouette;
  return value ? *value : NAN;
}

std::uint64_t layoutHash(const vlt::LayoutProperty &layout) {
  std::uint64_t h = 1469598103934665603ULL;
  for (const vlt::Coord &c : layout.nodeValues())
    for (unsigned k = 0; k < 3; ++k) {
      std::uint32_t bits;
      std::memcpy(&bits, &c[k], 4);
      h = (h ^ bits) * 1099511628211ULL;
    }
  return h;
}

// The energy of positions (x, y of every node) scaled to their best size.
// With LinLog's default exponents attraction and gravitation grow linearly
// with the scale s and repulsion by -RW ln s, so two evaluations give the
// minimum: E(s) = s L + P - RW ln s, lowest at s = RW / L. Scores the
// graph's own geometry and peers whose layouts have a size of their own.
double bestSizeEnergy(vlt::Graph &graph, const std::vector<double> &xy) {
  auto at = [&](double scale) {
    vlt::LayoutProperty layout(&graph);
    for (unsigned u = 0; u < graph.nodeCount(); ++u)
      layout.setNodeValue(vlt::node(u),
                          vlt::Coord(float(scale * xy[2 * u]), float(scale * xy[2 * u + 1]), 0));
    return linlog::LinLogEnergy::evaluate(graph, layout, nullptr, 1.0, 0.0, 0.05, false);
  };
  const linlog::EnergyTerms one = at(1), two = at(2);
  const double linear = one.attraction + one.gravitation;
  const double logarithmic = (one.repulsion - two.repulsion) / std::log(2.0);
  const double best = logarithmic / linear;
  return best * linear + one.repulsion - logarithmic * std::log(best);
}

std::vector<double> planarPositions(const vlt::LayoutProperty &layout) {
  std::vector<double> xy;
  xy.reserve(2 * layout.nodeValues().size());
  for (const vlt::Coord &c : layout.nodeValues()) {
    xy.push_back(c[0]);
    xy.push_back(c[1]);
  }
  return xy;
}

// Runs a program to its end; false unless it exited with 0. Its standard
// output goes to `out` when given.
bool runProgram(const std::vector<std::string> &args, std::string *out = nullptr) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, got);
  close(pipeEnds[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) *out = text;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ScratchFiles {
  std::string folder;
  ScratchFiles() {
    char name[] = "/tmp/multilevel-bench-XXXXXX";
    folder = mkdtemp(name) ? name : "/tmp";
  }
  ~ScratchFiles() { std::filesystem::remove_all(folder); }
  std::string file(const char *name) const { return folder + "/" + name; }
};

// A peer run on the same graph: graph-tool's sfdp_layout (positions read
// back into `layout`) or Graphviz sfdp (timed only, the machine's reference).
// Returns the peer's seconds, NaN when it failed; `peakMiB` its peak memory.
double runPeer(const BenchGraph &g, const std::string &peer, unsigned seed,
               vlt::LayoutProperty &layout, double &peakMiB) {
  const ScratchFiles scratch;
  if (peer == "graphviz") {
    std::ofstream dot(scratch.file("g.dot"));
    dot << "graph g {\n";
    for (unsigned u = 0; u < g.graph.nodeCount(); ++u) dot << u << ";\n";
    for (unsigned e = 0; e < g.graph.edgeCount(); ++e) {
      const auto &[u, v] = g.graph.edgeEnds(vlt::edge(e));
      dot << u.id << " -- " << v.id << ";\n";
    }
    dot << "}\n";
    dot.close();
    const auto start = std::chrono::steady_clock::now();
    if (!runProgram({"sfdp", "-Tdot", "-o", "/dev/null", scratch.file("g.dot")})) return NAN;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::vector<std::uint32_t> ends;
  for (unsigned e = 0; e < g.graph.edgeCount(); ++e) {
    const auto &[u, v] = g.graph.edgeEnds(vlt::edge(e));
    ends.push_back(u.id);
    ends.push_back(v.id);
  }
  std::ofstream(scratch.file("edges.bin"), std::ios::binary)
      .write(reinterpret_cast<const char *>(ends.data()), std::streamsize(ends.size() * 4));
  std::string said;
  if (!runProgram({"/usr/bin/python3", VELTO_BENCH_DIR "/graphtool_sfdp.py",
                   scratch.file("edges.bin"), std::to_string(g.graph.nodeCount()),
                   scratch.file("pos.bin"), std::to_string(seed)},
                  &said))
    return NAN;
  std::vector<double> xy(2 * std::size_t{g.graph.nodeCount()});
  std::ifstream(scratch.file("pos.bin"), std::ios::binary)
      .read(reinterpret_cast<char *>(xy.data()), std::streamsize(xy.size() * 8));
  for (unsigned u = 0; u < g.graph.nodeCount(); ++u)
    layout.setNodeValue(vlt::node(u), vlt::Coord(float(xy[2 * u]), float(xy[2 * u + 1]), 0));
  double seconds = NAN;
  std::sscanf(said.c_str(), "SECONDS %lf PEAK_MIB %lf", &seconds, &peakMiB);
  return seconds;
}

// A layout plugin through the registry, as velto-layout runs it; prints its
// phases when it times them. NaN when it fails.
double runPlugin(BenchGraph &g, const std::string &graphName, const std::string &algo,
                 unsigned threads, unsigned seed, const std::vector<std::string> &assignments,
                 vlt::LayoutProperty &layout, vlt::LayoutProperty *startLayout = nullptr) {
  // The plugin folder beside the core library: this build's, or a copy of it.
  for (const auto &r : vlt::loadPluginsFromDirectory(vlt::defaultPluginDirectory()))
    if (!r.loaded) std::cerr << "cannot load " << r.path << ": " << r.error << "\n";
  const std::string name = algo == "linlog" ? "LinLog" : "LinLog Multilevel";
  std::vector<std::string> settings;
  if (algo != "linlog") settings.push_back("threads=" + std::to_string(threads));
  settings.insert(settings.end(), assignments.begin(), assignments.end());
  std::string error;
  const vlt::Plugin *algorithm = findLayoutAlgorithm(name, error);
  vlt::DataSet parameters;
  if (!algorithm || !buildParameterSet(*algorithm, settings, parameters, error)) {
    std::cerr << "multilevel_bench: " << error << "\n";
    return NAN;
  }
  if (startLayout != nullptr) parameters.set("initial layout", startLayout);
  vlt::SimplePluginProgress progress;
  const auto start = std::chrono::steady_clock::now();
  const bool ok =
      runLayoutAlgorithm(*algorithm, g.graph, parameters, progress, layout, seed, error);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) {
    std::cerr << name << " failed: " << error << "\n";
    return NAN;
  }
  vlt::RunPhases phases;
  if (parameters.get(vlt::runPhasesEntry, phases))
    for (const vlt::RunPhase &p : phases)
      std::printf("PHASE %s %s %u %u | %s | %llu %llu %u %.4f\n", graphName.c_str(), algo.c_str(),
                  threads, seed, p.name.c_str(), static_cast<unsigned long long>(p.nodes),
                  static_cast<unsigned long long>(p.edges), p.iterations, p.seconds);
  return seconds;
}

// The peak resident memory of this process's own address space (VmHWM), in MiB. The
// rusage of a spawned child would also count the parent's peak, which the kernel carries
// over the exec of a child that shared its memory until then.
double ownPeakMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return NAN;
}

// One run in this process: prints "RESULT graph algo threads seed nodes edges seconds energy
// silhouette hash geometryEnergy peerPeakMiB", then "PEAK ownPeakMiB".
int runCase(const std::string &graphName, const std::string &algo, unsigned threads, unsigned seed,
            const std::vector<std::string> &assignments) {
  const GraphCase *graphCase = findGraphCase(graphName);
  if (graphCase == nullptr) return 2;
  BenchGraph g;
  if (!graphCase->make(g)) return 2;
  vlt::LayoutProperty layout(&g.graph);
  // What the graph (and its generator) took before the run: the run's own
  // peak is the process's less this.
  std::fprintf(stderr, "%s: graph built, peak so far %.0f MiB\n", graphName.c_str(),
               ownPeakMiB());
  double peerPeak = NAN;
  const bool peer = algo == "graph-tool" || algo == "graphviz";
  double seconds = NAN;
  if (peer) {
    seconds = runPeer(g, algo, seed, layout, peerPeak);
  } else if (algo == "ml+linlog") {
    // LinLog started from the Multilevel layout, as --init starts it.
    vlt::LayoutProperty first(&g.graph);
    seconds = runPlugin(g, graphName, "ml", threads, seed, {}, first) +
              runPlugin(g, graphName, "linlog", threads, seed, assignments, layout, &first);
  } else {
    seconds = runPlugin(g, graphName, algo, threads, seed, assignments, layout);
  }
  if (std::isnan(seconds)) return 1;
  const bool measured = algo != "graphviz";
  // A peer's layout has a size of its own, which the LinLog energy would
  // punish: it is scored at its best size.
  const double energy =
      !measured ? NAN
      : peer
          ? bestSizeEnergy(g.graph, planarPositions(layout))
          : linlog::LinLogEnergy::evaluate(g.graph, layout, nullptr, 1.0, 0.0, 0.05, false).total();
  const double own = algo == "ml" && seed == 1 && assignments.empty() && !g.geometry.empty()
                         ? bestSizeEnergy(g.graph, g.geometry)
                         : NAN;
  std::printf("RESULT %s %s %u %u %u %u %.3f %.10g %.4f %016llx %.10g %.0f\n", graphName.c_str(),
              algo.c_str(), threads, seed, g.graph.nodeCount(), g.graph.edgeCount(), seconds,
              energy, measured ? silhouette(g, layout, false) : NAN,
              static_cast<unsigned long long>(layoutHash(layout)), own, peerPeak);
  std::printf("PEAK %.1f\n", ownPeakMiB());
  return 0;
}

/// One run of the table: its graph and what ran ("ml" one thread, "ml" all threads
/// with a seed, "ml8x", "graph-tool", "graphviz", "linlog").
struct Run {
  std::string graph, label, algo;
  unsigned threads = 0, seed = 1;
  std::vector<std::string> assignments;
};

struct Result {
  unsigned nodes = 0, edges = 0;
  double seconds = NAN, energy = NAN, silhouette = NAN, peakMiB = NAN, geometry = NAN;
  std::string hash;
};

using ResultKey = std::pair<std::string, std::string>; // graph, label

// "RESULT graph algo threads seed nodes edges seconds energy silhouette hash geometry peerPeak
// | label peakMiB"; numbers may be "nan", which stream extraction refuses, so fields are read
// as text.
void parseResult(const std::string &line, std::map<ResultKey, Result> &results) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string field; in >> field;) f.push_back(field);
  if (f.size() != 16 || f[0] != "RESULT" || f[13] != "|") return;
  auto number = [](const std::string &t) { return std::strtod(t.c_str(), nullptr); };
  Result r;
  r.nodes = static_cast<unsigned>(std::stoul(f[5]));
  r.edges = static_cast<unsigned>(std::stoul(f[6]));
  r.seconds = number(f[7]);
  r.energy = number(f[8]);
  r.silhouette = number(f[9]);
  r.hash = f[10];
  r.geometry = number(f[11]);
  // A peer's own peak (graph-tool's Python process) when it gave one, else the child's.
  r.peakMiB = std::isnan(number(f[12])) ? number(f[15]) : number(f[12]);
  results[{f[1], f[14]}] = r;
}

// Runs this program with --case and reads its line; the peak memory is the child's.
bool spawnCase(const char *self, const Run &run, std::map<ResultKey, Result> &results,
               std::ofstream *save) {
  std::vector<std::string> args{
      self, "--case", run.graph, run.algo, std::to_string(run.threads), std::to_string(run.seed)};
  args.insert(args.end(), run.assignments.begin(), run.assignments.end());
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(out[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const std::size_t at = text.find("RESULT ");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) return false;
  std::string line = text.substr(at, text.find('\n', at) - at);
  const std::size_t peak = text.find("\nPEAK ");
  const double peakMiB =
      peak != std::string::npos ? std::stod(text.substr(peak + 6)) : usage.ru_maxrss / 1024.0;
  line += " | " + run.label + " " + std::to_string(peakMiB);
  if (save) {
    // The phases of the run stay beside its line in the saved file.
    std::istringstream lines(text);
    for (std::string phase; std::getline(lines, phase);)
      if (phase.rfind("PHASE ", 0) == 0) *save << phase << "\n";
    *save << line << "\n" << std::flush;
  }
  parseResult(line, results);
  std::cerr << line << "\n";
  return true;
}

void loadResults(const std::string &file, std::map<ResultKey, Result> &results) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) parseResult(line, results);
}

std::string fixed(double v, int digits) {
  if (std::isnan(v)) return "–";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

std::string energyText(double v) {
  if (std::isnan(v)) return "–";
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

/// The table's runs of one graph.
std::vector<Run> runsOf(const std::string &graph, unsigned seeds, bool withPeers, bool withLinLog) {
  std::vector<Run> runs{{graph, "ml1", "ml", 1, 1, {}}};
  for (unsigned seed = 1; seed <= seeds; ++seed)
    runs.push_back({graph, "ml:" + std::to_string(seed), "ml", 0, seed, {}});
  // Eight times the declared quality; the levels that converge early spend less.
  runs.push_back({graph, "ml8x", "ml", 0, 1, {"quality=16"}});
  if (withPeers) {
    runs.push_back({graph, "graphviz", "graphviz", 0, 1, {}});
    runs.push_back({graph, "graph-tool", "graph-tool", 0, 1, {}});
  }
  if (withLinLog) runs.push_back({graph, "linlog", "linlog", 0, 1, {}});
  return runs;
}

void printTable(const std::vector<std::string> &graphs, unsigned seeds,
                const std::map<ResultKey, Result> &results) {
  const unsigned cores = std::thread::hardware_concurrency();
  std::cout << "\nLinLog Multilevel at its declared defaults (seed 1 unless said), " << cores
            << " hardware threads; seconds of the layout run; peak memory of the process; "
               "8x: quality 16 (eight times the declared 2); above best: seed 1 (the worst seed) above the "
               "lowest energy of 8x and all seeds; own geometry: the graph's own "
               "coordinates scaled to their best size; silhouette of the planted groups as "
               "velto-layout --report measures it, over seeds 1 to "
            << seeds
            << "; graph-tool sfdp_layout with every thread, scored by the same energy (at the "
               "layout's best size) and "
               "silhouette; Graphviz sfdp's time as the reference of the machine's load.\n\n";
  std::cout << "| graph | nodes | edges | 1 thread s | " << cores
            << " threads s | speed-up | peak MiB | energy | energy 8x | above best | own geometry | "
               "silhouette min–max | same 1 / all | graph-tool s | graph-tool energy | "
               "graph-tool silhouette | graph-tool peak MiB | Graphviz sfdp s |\n";
  std::cout << "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|:-:|:-:|--:|--:|--:|--:|--:|\n";
  auto find = [&](const std::string &g, const std::string &label) -> const Result * {
    auto it = results.find({g, label});
    return it == results.end() ? nullptr : &it->second;
  };
  const Result none;
  for (const std::string &g : graphs) {
    const Result *one = find(g, "ml1"), *all = find(g, "ml:1");
    if (!one && !all) continue;
    const Result &o = one ? *one : none, &a = all ? *all : none, &any = one ? *one : *all;
    const Result *eight = find(g, "ml8x"), *gt = find(g, "graph-tool"), *gv = find(g, "graphviz");
    // The lowest energy of eight times the work and of every seed is the
    // reference; the worst seed is measured against it.
    double lo = INFINITY, hi = -INFINITY, best = eight ? eight->energy : NAN, worst = -INFINITY;
    for (unsigned seed = 1; seed <= seeds; ++seed)
      if (const Result *r = find(g, "ml:" + std::to_string(seed))) {
        best = std::min(best, r->energy);
        worst = std::max(worst, r->energy);
        if (!std::isnan(r->silhouette)) {
          lo = std::min(lo, r->silhouette);
          hi = std::max(hi, r->silhouette);
        }
      }
    std::cout << "| " << g << " | " << any.nodes << " | " << any.edges << " | "
              << fixed(o.seconds, 2) << " | " << fixed(a.seconds, 2) << " | "
              << fixed(o.seconds / a.seconds, 1) << " | " << fixed(a.peakMiB, 0) << " | "
              << energyText(a.energy) << " | " << energyText(eight ? eight->energy : NAN) << " | "
              << fixed(100 * (a.energy - best) / std::fabs(best), 2) << " % ("
              << fixed(100 * (worst - best) / std::fabs(best), 2) << " %) | "
              << energyText(o.geometry) << " | "
              << (lo <= hi ? fixed(lo, 3) + "–" + fixed(hi, 3) : "–") << " | "
              << (one && all ? (one->hash == all->hash ? "yes" : "NO") : "–") << " | "
              << fixed(gt ? gt->seconds : NAN, 2) << " | " << energyText(gt ? gt->energy : NAN)
              << " | " << fixed(gt ? gt->silhouette : NAN, 3) << " | "
              << fixed(gt ? gt->peakMiB : NAN, 0) << " | " << fixed(gv ? gv->seconds : NAN, 2)
              << " |\n";
  }
}

} // namespace

int main(int argc, char **argv) {
  // One run: --case GRAPH ALGO THREADS SEED ["NAME=VALUE"]...
  if (argc >= 6 && std::strcmp(argv[1], "--case") == 0)
    return runCase(argv[2], argv[3], static_cast<unsigned>(std::stoul(argv[4])),
                   static_cast<unsigned>(std::stoul(argv[5])),
                   std::vector<std::string>(argv + 6, argv + argc));
  std::vector<std::string> graphs;
  bool withLinLog = false;
  unsigned seeds = 5;
  unsigned peersUpTo = 100000;
  std::unique_ptr<std::ofstream> save;
  std::map<ResultKey, Result> results;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--linlog") {
      withLinLog = true;
    } else if (arg == "--seeds" && i + 1 < argc) {
      seeds = static_cast<unsigned>(std::stoul(argv[++i]));
    } else if (arg == "--peers-up-to" && i + 1 < argc) {
      peersUpTo = static_cast<unsigned>(std::stoul(argv[++i]));
    } else if (arg == "--graphs" && i + 1 < argc) {
      std::istringstream list(argv[++i]);
      for (std::string name; std::getline(list, name, ',');) {
        if (!findGraphCase(name)) {
          std::cerr << "multilevel_bench: no graph \"" << name << "\"\n";
          return 2;
        }
        graphs.push_back(name);
      }
    } else if (arg == "--save" && i + 1 < argc) {
      save = std::make_unique<std::ofstream>(argv[++i], std::ios::app);
    } else if (arg == "--load" && i + 1 < argc) {
      loadResults(argv[++i], results);
    } else {
      std::cerr << "usage: multilevel_bench [--graphs a,b,...] [--seeds N] [--peers-up-to NODES] "
                   "[--linlog] [--save FILE] [--load FILE]...\n";
      return 2;
    }
  }
  if (graphs.empty())
    for (const GraphCase &s : graphCases()) graphs.push_back(s.name);
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return 1;
  path[length] = 0;
  // Every graph is made before the first run, so that a missing file stops
  // the benchmark at once instead of leaving a table without it.
  std::map<std::string, unsigned> nodes;
  for (const std::string &g : graphs) {
    BenchGraph probe;
    if (!findGraphCase(g)->make(probe)) return 2;
    nodes[g] = probe.graph.nodeCount();
  }
  bool failed = false;
  for (const std::string &g : graphs)
    for (const Run &run : runsOf(g, seeds, nodes[g] <= peersUpTo, withLinLog && nodes[g] <= 100000))
      if (!results.count({run.graph, run.label}) && !spawnCase(path, run, results, save.get())) {
        std::cerr << g << ": " << run.label << " failed\n";
        failed = true;
      }
  printTable(graphs, seeds, results);
  return failed ? 1 : 0;
}
