// The extension module velto._velto: the registry's catalogue and one layout
// of a graph given as NumPy arrays. The package velto turns NetworkX, igraph
// and SciPy graphs into these arrays and the positions back into their types.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <velto/PluginLoader.h>

#include "ArrayGraph.h"
#include "ArrayLayoutRun.h"
#include "InterruptCounter.h"
#include "LayoutRun.h"
#include "PluginCatalogue.h"
#include "ProgressTicker.h"
#include "PythonTextStream.h"
#include "TerminalProgress.h"

namespace py = pybind11;

namespace {

/// The name the package speaks with on sys.stderr, as the tool speaks as velto-layout.
constexpr char PACKAGE_NAME[] = "velto";

using Positions = py::array_t<float, py::array::c_style>;
template <typename T> using InputArray = py::array_t<T, py::array::c_style>;

// The host's random sequence and the SIGINT handling are the process's own:
// two layouts at once, from two Python threads, take turns.
std::mutex runMutex;

template <typename T> std::span<const T> view(const std::optional<InputArray<T>> &array) {
  if (!array) return {};
  return {array->data(), static_cast<std::size_t>(array->size())};
}

/// True when Python handles SIGINT with a handler of its own; a process that
/// ignores SIGINT, or leaves it to the system, keeps doing so during a layout.
bool pythonHandlesInterrupts() {
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) != 0 ||
         (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
}

py::list loadPlugins(const std::string &folder) {
  std::vector<vlt::PluginLoadResult> loaded;
  {
    // Loading registers factories, which a layout in another thread may be reading.
    py::gil_scoped_release released;
    const std::lock_guard<std::mutex> lock(runMutex);
    loaded = vlt::loadPluginsFromDirectory(folder);
  }
  py::list results;
  for (const vlt::PluginLoadResult &result : loaded) {
    py::dict entry;
    entry["path"] = result.path;
    entry["loaded"] = result.loaded;
    entry["error"] = result.error;
    entry["warnings"] = result.warnings;
    results.append(entry);
  }
  return results;
}

std::string algorithmsJson() {
  std::ostringstream out;
  PluginCatalogue(out, true).list();
  return out.str();
}

std::string describeJson(const std::string &name) {
  std::ostringstream out;
  std::string error;
  if (!PluginCatalogue(out, true).describe(name, error)) throw py::value_error(error);
  return out.str();
}

/// After a run that saw Ctrl-C: Python's own SIGINT handler gets the press
/// (by default it raises KeyboardInterrupt); a cancelled run raises it anyway.
void raiseInterrupt(bool cancelled) {
  PyErr_SetInterrupt();
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  if (cancelled) {
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw py::error_already_set();
  }
}

/// How progress shows on sys.stderr: a bar on a terminal, lines elsewhere,
/// nothing when not asked for or when there is no sys.stderr.
TerminalProgress::Display progressDisplay(bool showProgress, const py::object &stderrFile) {
  if (!showProgress || stderrFile.is_none()) return TerminalProgress::Display::Silent;
  const bool terminal = py::hasattr(stderrFile, "isatty") && py::bool_(stderrFile.attr("isatty")());
  return terminal ? TerminalProgress::Display::Bar : TerminalProgress::Display::Lines;
}

unsigned terminalColumns() {
  return py::module_::import("shutil").attr("get_terminal_size")().attr("columns").cast<unsigned>();
}

/// Runs `run` on `input` with the GIL released; Ctrl-C stops it at the
/// algorithm's next progress report. The number of presses is returned.
int runWithoutGil(ArrayLayoutRun &run, const ArrayGraph &input, const std::string &label,
                  std::uint64_t seed, bool showProgress, std::span<float> positions, bool &done,
                  std::string &problem) {
  static const std::atomic<int> noPresses{0};
  const py::object stderrFile = py::module_::import("sys").attr("stderr");
  const TerminalProgress::Display display = progressDisplay(showProgress, stderrFile);
  // A bar is cut to the terminal's width, so that it never wraps.
  const unsigned columns = display == TerminalProgress::Display::Bar ? terminalColumns() : 0;
  PythonTextStream buffer(stderrFile);
  std::ostream err(&buffer);
  py::gil_scoped_release released;
  const std::lock_guard<std::mutex> lock(runMutex);
  std::optional<InterruptCounter> interrupts;
  if (pythonHandlesInterrupts()) interrupts.emplace();
  TerminalProgress progress(err, display, interrupts ? interrupts->presses() : noPresses,
                            PACKAGE_NAME, label, columns);
  {
    std::optional<ProgressTicker> ticker;
    if (interrupts) ticker.emplace(progress, *interrupts);
    done = run.run(input, seed, progress, positions, problem);
  }
  progress.finish();
  return interrupts ? interrupts->presses().load() : 0;
}

void checkLayoutAlgorithm(const std::string &name) {
  std::string error;
  if (!findLayoutAlgorithm(name, error)) throw py::value_error(error);
}

py::tuple layout(const std::string &algorithmName, std::uint32_t nodeCount,
                 const InputArray<std::uint32_t> &edges,
                 const std::optional<InputArray<double>> &weights,
                 const std::optional<InputArray<std::uint8_t>> &pinned,
                 const std::optional<InputArray<double>> &initial,
                 const std::vector<std::string> &assignments, std::uint64_t seed, bool progress) {
  std::string error;
  const vlt::Plugin *algorithm = findLayoutAlgorithm(algorithmName, error);
  if (!algorithm) throw py::value_error(error);
  ArrayLayoutRun run(*algorithm);
  if (!run.setParameters(assignments, error)) throw py::value_error(error);
  if (nodeCount == vlt::INVALID_ID) throw py::value_error("a graph has fewer than 2^32 - 1 nodes");
  if (edges.size() > 0 && (edges.ndim() != 2 || edges.shape(1) != 2))
    throw py::value_error("edges must be an (m, 2) array");
  ArrayGraph input;
  input.nodeCount = nodeCount;
  input.edgeEnds = {edges.data(), static_cast<std::size_t>(edges.size())};
  input.weights = view(weights);
  input.pinned = view(pinned);
  input.initial = view(initial);
  if (!input.check(error) || !run.checkProperties(input, error)) throw py::value_error(error);

  Positions positions({static_cast<py::ssize_t>(nodeCount), py::ssize_t{3}});
  bool done = false;
  std::string problem;
  const int presses =
      runWithoutGil(run, input, algorithm->name(), seed, progress,
                    {positions.mutable_data(), 3 * std::size_t{nodeCount}}, done, problem);
  if (presses > 0) raiseInterrupt(!done);
  if (!done)
    throw std::runtime_error(algorithm->name() + " failed" +
                             (problem.empty() ? "" : ": " + problem));
  return py::make_tuple(positions, run.seconds(), run.warnings());
}

} // namespace

PYBIND11_MODULE(_velto, module) {
  module.doc() = "Layouts of the algorithms in the Velto plugin registry (see the package velto).";
  module.def("default_plugin_folder", &vlt::defaultPluginDirectory,
             "The plugin folder beside the core library, where the build and the install put it.");
  module.def("load_plugins", &loadPlugins, py::arg("folder"),
             "Loads every plugin library of `folder`; one dict (path, loaded, error, warnings) per "
             "library.");
  module.def("algorithms_json", &algorithmsJson, "velto-layout --list --json, as text.");
  module.def("describe_json", &describeJson, py::arg("name"),
             "velto-layout --describe NAME --json, as text; ValueError for an unknown name.");
  module.def("check_layout_algorithm", &checkLayoutAlgorithm, py::arg("name"),
             "ValueError, naming the layout algorithms, unless `name` is one.");
  module.def("layout", &layout, py::arg("algorithm"), py::arg("node_count"), py::arg("edges"),
             py::arg("weights"), py::arg("pinned"), py::arg("initial"), py::arg("assignments"),
             py::arg("seed"), py::arg("progress"),
             "Lays out nodes 0..n-1 joined by `edges` (uint32, m x 2); returns the float32 "
             "positions (n x 3), the seconds the algorithm itself ran and velto-layout's "
             "warnings.");
}
