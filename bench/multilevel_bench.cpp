// LinLog Multilevel against LinLog: wall time with one thread and with all,
// peak memory, the LinLog energy of the result and the silhouette of the
// planted groups, on generated graphs and on the real networks of
// ../shared/data. Every run is a process of its own (this program started
// again with --case), so its peak memory is its own.
//
//   multilevel_bench [--graphs a,b,...] [--linlog | --linlog-only] [--save FILE] [--load FILE]...
//
// --linlog adds LinLog at its declared defaults on the graphs of at most
// 100,000 nodes (slow: about ten minutes at 100k); --linlog-only runs only
// LinLog. --save appends every
// result line to FILE; --load takes earlier lines (for instance one LinLog
// run kept from before) into the table. One run alone, with parameters:
//   multilevel_bench --case GRAPH ml|linlog THREADS ["NAME=VALUE"]...
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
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
  const std::string path = std::string(VELTO_SHARED_DATA_DIR) + "/" + file;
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

const std::vector<GraphCase> &graphCases() {
  static const std::vector<GraphCase> all = {
      {"football", "football (labelled)",
       [](BenchGraph &g) { return readShared(g, "football.graphml", "value"); }},
      {"netscience", "netscience",
       [](BenchGraph &g) { return readShared(g, "netscience.graphml", nullptr); }},
      {"power", "power", [](BenchGraph &g) { return readShared(g, "power.graphml", nullptr); }},
      {"sbm-10k", "planted partition 10k / 50k",
       [](BenchGraph &g) {
         makePlantedPartition(g, 10000, 50000, 10, 0.9, 10);
         return true;
       }},
      {"as-22july06", "as-22july06",
       [](BenchGraph &g) { return readShared(g, "as-22july06.graphml", nullptr); }},
      {"grid-300", "grid 300 x 300",
       [](BenchGraph &g) {
         makeGrid(g, 300);
         return true;
       }},
      {"powerlaw-100k", "power law with hubs 100k",
       [](BenchGraph &g) {
         makePowerLaw(g, 100000, 2, 11);
         return true;
       }},
      {"sbm-100k", "planted partition 100k / 500k",
       [](BenchGraph &g) {
         makePlantedPartition(g, 100000, 500000, 10, 0.9, 12);
         return true;
       }},
      {"sbm-1m", "planted partition 1M / 5M",
       [](BenchGraph &g) {
         makePlantedPartition(g, 1000000, 5000000, 10, 0.9, 13);
         return true;
       }},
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
  for (std::size_t u = 0; u < g.group.size(); ++u)
    groups.setNumber(u, g.group[u]);
  LayoutPoints points;
  points.dim = threeD ? 3 : 2;
  points.coordinates.reserve(layout.nodeValues().size() * points.dim);
  for (const vlt::Coord &c : layout.nodeValues())
    for (unsigned k = 0; k < points.dim; ++k)
      points.coordinates.push_back(c[k]);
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

// One run in this process: prints "RESULT graph algo threads nodes edges seconds energy silhouette
// hash".
int runCase(const std::string &graphName, const std::string &algo, unsigned threads,
            const std::vector<std::string> &assignments) {
  const GraphCase *graphCase = findGraphCase(graphName);
  if (graphCase == nullptr) return 2;
  BenchGraph g;
  if (!graphCase->make(g)) return 2;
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
    return 2;
  }
  vlt::LayoutProperty layout(&g.graph);
  vlt::SimplePluginProgress progress;
  const auto start = std::chrono::steady_clock::now();
  const bool ok = runLayoutAlgorithm(*algorithm, g.graph, parameters, progress, layout, 1, error);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) {
    std::cerr << name << " failed: " << error << "\n";
    return 1;
  }
  vlt::RunPhases phases;
  if (parameters.get(vlt::runPhasesEntry, phases))
    for (const vlt::RunPhase &p : phases)
      std::printf("PHASE %s %s %u | %s | %llu %llu %u %.4f\n", graphName.c_str(), algo.c_str(),
                  threads, p.name.c_str(), static_cast<unsigned long long>(p.nodes),
                  static_cast<unsigned long long>(p.edges), p.iterations, p.seconds);
  bool threeD = false;
  parameters.get("3D layout", threeD);
  const linlog::EnergyTerms energy =
      linlog::LinLogEnergy::evaluate(g.graph, layout, nullptr, 1.0, 0.0, 0.05, false);
  std::printf("RESULT %s %s %u %u %u %.3f %.10g %.4f %016llx\n", graphName.c_str(), algo.c_str(),
              threads, g.graph.nodeCount(), g.graph.edgeCount(), seconds, energy.total(),
              silhouette(g, layout, threeD), static_cast<unsigned long long>(layoutHash(layout)));
  return 0;
}

struct Result {
  unsigned nodes = 0, edges = 0;
  double seconds = NAN, energy = NAN, silhouette = NAN, peakMiB = NAN;
  std::string hash;
};

using ResultKey = std::tuple<std::string, std::string, unsigned>;

// "RESULT graph algo threads nodes edges seconds energy silhouette hash peakMiB";
// numbers may be "nan", which stream extraction refuses, so fields are read as text.
void parseResult(const std::string &line, std::map<ResultKey, Result> &results) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string field; in >> field;) f.push_back(field);
  if (f.size() != 11 || f[0] != "RESULT") return;
  Result r;
  r.nodes = static_cast<unsigned>(std::stoul(f[4]));
  r.edges = static_cast<unsigned>(std::stoul(f[5]));
  r.seconds = std::strtod(f[6].c_str(), nullptr);
  r.energy = std::strtod(f[7].c_str(), nullptr);
  r.silhouette = std::strtod(f[8].c_str(), nullptr);
  r.hash = f[9];
  r.peakMiB = std::strtod(f[10].c_str(), nullptr);
  results[{f[1], f[2], static_cast<unsigned>(std::stoul(f[3]))}] = r;
}

// Runs this program with --case and reads its line; the peak memory is the child's.
bool spawnCase(const char *self, const std::string &graph, const std::string &algo,
               unsigned threads, std::map<ResultKey, Result> &results, std::ofstream *save) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string t = std::to_string(threads);
  const char *argv[] = {self, "--case", graph.c_str(), algo.c_str(), t.c_str(), nullptr};
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, self, &actions, nullptr, const_cast<char *const *>(argv), environ);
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
  line += " " + std::to_string(usage.ru_maxrss / 1024.0);
  if (save) *save << line << "\n" << std::flush;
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

void printTable(const std::vector<std::string> &graphs,
                const std::map<ResultKey, Result> &results) {
  const unsigned cores = std::thread::hardware_concurrency();
  std::cout << "\nLinLog Multilevel (declared defaults) against LinLog (declared defaults); "
            << cores
            << " hardware threads; seconds of the layout run, peak memory of the process; "
               "silhouette of the groups as velto-layout --report measures it (exact up to "
            << GroupSeparation::exactNodeLimit << " nodes, a fixed sample of as many above).\n\n";
  std::cout << "| graph | nodes | edges | ML 1 thread s | ML " << cores
            << " threads s | speed-up | ML peak MiB | ML energy | LinLog s | LinLog peak MiB | "
               "LinLog energy | ML silhouette | LinLog silhouette | same layout 1 / all |\n";
  std::cout << "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|:-:|\n";
  auto find = [&](const std::string &g, const std::string &a, unsigned t) -> const Result * {
    auto it = results.find({g, a, t});
    return it == results.end() ? nullptr : &it->second;
  };
  for (const std::string &g : graphs) {
    const Result *one = find(g, "ml", 1), *all = find(g, "ml", 0), *ll = find(g, "linlog", 0);
    const Result *any = all ? all : one ? one : ll;
    if (!any) continue;
    const Result none;
    const Result &o = one ? *one : none, &a = all ? *all : none, &l = ll ? *ll : none;
    std::cout << "| " << g << " | " << any->nodes << " | " << any->edges << " | "
              << fixed(o.seconds, 2) << " | " << fixed(a.seconds, 2) << " | "
              << fixed(o.seconds / a.seconds, 1) << " | " << fixed(a.peakMiB, 0) << " | "
              << energyText(a.energy) << " | " << fixed(l.seconds, 1) << " | "
              << fixed(l.peakMiB, 0) << " | " << energyText(l.energy) << " | "
              << fixed(a.silhouette, 3) << " | " << fixed(l.silhouette, 3) << " | "
              << (one && all ? (one->hash == all->hash ? "yes" : "NO") : "–") << " |\n";
  }
}

} // namespace

int main(int argc, char **argv) {
  // One run: --case GRAPH ml|linlog THREADS ["NAME=VALUE"]...
  if (argc >= 5 && std::strcmp(argv[1], "--case") == 0)
    return runCase(argv[2], argv[3], static_cast<unsigned>(std::stoul(argv[4])),
                   std::vector<std::string>(argv + 5, argv + argc));
  std::vector<std::string> graphs;
  bool withLinLog = false;
  bool withMultilevel = true;
  std::unique_ptr<std::ofstream> save;
  std::map<ResultKey, Result> results;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--linlog") {
      withLinLog = true;
    } else if (arg == "--linlog-only") {
      withLinLog = true;
      withMultilevel = false;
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
      std::cerr
          << "usage: multilevel_bench [--graphs a,b,...] [--linlog | --linlog-only] [--save FILE] "
             "[--load FILE]...\n";
      return 2;
    }
  }
  if (graphs.empty())
    for (const GraphCase &s : graphCases()) graphs.push_back(s.name);
  const std::string self = "/proc/self/exe";
  char path[4096];
  const ssize_t length = readlink(self.c_str(), path, sizeof path - 1);
  if (length <= 0) return 1;
  path[length] = 0;
  for (const std::string &g : graphs) {
    for (unsigned threads : {1u, 0u})
      if (withMultilevel && !spawnCase(path, g, "ml", threads, results, save.get()))
        std::cerr << g << ": LinLog Multilevel with " << threads << " threads failed\n";
    // LinLog up to 100,000 nodes; the sbm-1m graph is the only larger one.
    if (withLinLog && g != "sbm-1m" && !spawnCase(path, g, "linlog", 0, results, save.get()))
      std::cerr << g << ": LinLog failed\n";
  }
  printTable(graphs, results);
  return 0;
}
