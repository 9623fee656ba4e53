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
#include "BackgroundLayout.h"
#include "InterruptCounter.h"
#include "LayoutRun.h"
#include "NameSpelling.h"
#include "PluginCatalogue.h"
#include "ProgressTicker.h"
#include "PythonTextStream.h"
#include "RelayedProgress.h"
#include "TerminalProgress.h"
#ifdef VELTO_WITH_VIEW
#include "ViewBindings.h"
#endif

namespace py = pybind11;

namespace {

/// The name the package speaks with on sys.stderr, as the tool speaks as velto-layout.
constexpr char PACKAGE_NAME[] = "velto";

using Positions = py::array_t<float, py::array::c_style>;
template <typename T> using InputArray = py::array_t<T, py::array::c_style>;

// The SIGINT handling is the process's own: two layouts at once, from two
// Python threads, take turns at waiting for their runs.
std::mutex frontMutex;
// The host's random sequence and registry are the process's own: one run at
// a time, also while an abandoned run finishes.
std::mutex engineMutex;

template <typename T> std::vector<T> copied(const std::optional<InputArray<T>> &array) {
  if (!array) return {};
  return {array->data(), array->data() + array->size()};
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
    const std::lock_guard<std::mutex> lock(engineMutex);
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

/// What a layout call hands back to Python when its run has ended.
struct RunEnd {
  int presses = 0;
  bool abandoned = false;
  std::optional<py::error_already_set> callbackError;
};

/// Calls `callback(step, steps, positions or None)` for `report`; false
/// when it answered False. Needs the GIL.
bool askCallback(const py::function &callback, const RelayedProgress::Report &report,
                 std::uint32_t nodeCount) {
  py::object positions = py::none();
  if (report.withPositions)
    positions =
        Positions({static_cast<py::ssize_t>(nodeCount), py::ssize_t{3}}, report.positions.data());
  return py::bool_(callback(report.step, report.steps, positions));
}

/// Follows `layout` from the Python thread with the GIL released: shows its
/// reports, puts its questions to `callback` and gives up on it at a second
/// Ctrl-C press, at once (the run is cancelled at its next report).
void follow(BackgroundLayout &layout, TerminalProgress &display,
            const std::optional<InterruptCounter> &interrupts, const py::object &callback,
            std::uint32_t nodeCount, RunEnd &end) {
  RelayedProgress &progress = layout.progress();
  RelayedProgress::Report report;
  for (;;) {
    const int presses = interrupts ? interrupts->presses().load() : 0;
    if (presses >= 2) {
      layout.abandon();
      end.abandoned = true;
      return;
    }
    const RelayedProgress::Event event = progress.wait(std::chrono::milliseconds(50), report);
    if (event == RelayedProgress::Event::Done) return;
    if (event == RelayedProgress::Event::Nothing) continue;
    display.reportProgress(report.step, report.steps);
    if (event != RelayedProgress::Event::Question) continue;
    bool goOn = true, failed = false;
    {
      py::gil_scoped_acquire gil;
      try {
        goOn = askCallback(py::reinterpret_borrow<py::function>(callback), report, nodeCount);
      } catch (py::error_already_set &error) {
        end.callbackError.emplace(std::move(error));
        failed = true;
      }
    }
    progress.answer(goOn, failed);
  }
}

/// Runs `run` on `input` on a worker thread while this thread waits with the
/// GIL released; Ctrl-C stops it at the algorithm's next progress report, a
/// second press gives up on it at once.
RunEnd runInBackground(std::unique_ptr<ArrayLayoutRun> run, ArrayGraph input,
                       const std::string &label, std::uint64_t seed, bool showProgress,
                       const py::object &callback, int positionsEvery,
                       std::unique_ptr<BackgroundLayout> &layout) {
  static const std::atomic<int> noPresses{0};
  const py::object stderrFile = py::module_::import("sys").attr("stderr");
  const TerminalProgress::Display display = progressDisplay(showProgress, stderrFile);
  // A bar is cut to the terminal's width, so that it never wraps.
  const unsigned columns = display == TerminalProgress::Display::Bar ? terminalColumns() : 0;
  const std::uint32_t nodeCount = input.nodeCount;
  PythonTextStream buffer(stderrFile);
  std::ostream err(&buffer);
  RunEnd end;
  py::gil_scoped_release released;
  const std::lock_guard<std::mutex> lock(frontMutex);
  std::optional<InterruptCounter> interrupts;
  if (pythonHandlesInterrupts()) interrupts.emplace();
  const std::atomic<int> &presses = interrupts ? interrupts->presses() : noPresses;
  TerminalProgress progress(err, display, presses, PACKAGE_NAME, label, columns);
  {
    std::optional<ProgressTicker> ticker;
    if (interrupts) ticker.emplace(progress, *interrupts);
    layout = std::make_unique<BackgroundLayout>(engineMutex, std::move(run), std::move(input), seed,
                                                presses, !callback.is_none(), positionsEvery);
    follow(*layout, progress, interrupts, callback, nodeCount, end);
  }
  progress.finish();
  end.presses = interrupts ? interrupts->presses().load() : 0;
  return end;
}

void checkLayoutAlgorithm(const std::string &name) {
  std::string error;
  if (!findLayoutAlgorithm(name, error)) throw py::value_error(error);
}

/// Whether the run ended on what it was given: refused by the algorithm's
/// check, or failed before its first progress report (algorithms that check
/// their parameters when they start running), other than for want of memory.
bool refusedInput(BackgroundLayout &layout) {
  if (layout.outcome() == LayoutOutcome::Refused) return true;
  return layout.outcome() == LayoutOutcome::Failed && !layout.progress().reported() &&
         !layout.problem().empty() && layout.problem() != NOT_ENOUGH_MEMORY;
}

/// The arrays as the run uses them: copied while the GIL is held, so that
/// another Python thread changing them cannot change what was checked.
ArrayGraph copiedInput(std::uint32_t nodeCount, const InputArray<std::uint32_t> &edges,
                       const std::optional<InputArray<double>> &weights,
                       const std::optional<InputArray<std::uint8_t>> &pinned,
                       const std::optional<InputArray<double>> &initial,
                       const std::optional<InputArray<double>> &radii,
                       const std::optional<InputArray<double>> &boxes) {
  if (nodeCount == vlt::INVALID_ID) throw py::value_error("a graph has fewer than 2^32 - 1 nodes");
  if (edges.size() > 0 && (edges.ndim() != 2 || edges.shape(1) != 2))
    throw py::value_error("edges must be an (m, 2) array");
  ArrayGraph input;
  input.nodeCount = nodeCount;
  input.edgeEnds.assign(edges.data(), edges.data() + edges.size());
  input.weights = copied(weights);
  input.pinned = copied(pinned);
  input.initial = copied(initial);
  input.radii = copied(radii);
  input.boxes = copied(boxes);
  return input;
}

py::tuple layout(const std::string &algorithmName, std::uint32_t nodeCount,
                 const InputArray<std::uint32_t> &edges,
                 const std::optional<InputArray<double>> &weights,
                 const std::optional<InputArray<std::uint8_t>> &pinned,
                 const std::optional<InputArray<double>> &initial,
                 const std::optional<InputArray<double>> &radii,
                 const std::optional<InputArray<double>> &boxes,
                 const std::vector<std::string> &assignments, std::uint64_t seed, bool progress,
                 const py::object &callback, int positionsEvery, bool pack, bool removeOverlaps) {
  std::string error;
  const vlt::Plugin *algorithm = findLayoutAlgorithm(algorithmName, error);
  if (!algorithm) throw py::value_error(error);
  auto run = std::make_unique<ArrayLayoutRun>(*algorithm);
  if (!run->setParameters(assignments, error)) throw py::value_error(error);
  run->setAdjustments(pack, removeOverlaps);
  ArrayGraph input = copiedInput(nodeCount, edges, weights, pinned, initial, radii, boxes);
  if (!input.check(error) || !run->checkProperties(input, error)) throw py::value_error(error);

  std::unique_ptr<BackgroundLayout> layout;
  RunEnd end = runInBackground(std::move(run), std::move(input), algorithm->name(), seed, progress,
                               callback, positionsEvery, layout);
  if (end.abandoned) {
    layout.reset(); // the run goes on alone until its next report
    raiseInterrupt(true);
  }
  if (end.callbackError) throw std::move(*end.callbackError);
  if (end.presses > 0) raiseInterrupt(layout->outcome() != LayoutOutcome::Done);
  if (refusedInput(*layout)) throw py::value_error(layout->problem());
  if (layout->outcome() != LayoutOutcome::Done)
    throw std::runtime_error(algorithm->name() + " failed" +
                             (layout->problem().empty() ? "" : ": " + layout->problem()));
  Positions positions({static_cast<py::ssize_t>(nodeCount), py::ssize_t{3}},
                      layout->positions().data());
  return py::make_tuple(positions, layout->run().seconds(), layout->run().warnings());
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
  module.def(
      "nearest_name",
      [](const std::string &typed, const std::vector<std::string> &names) {
        return nearestName(typed, names);
      },
      py::arg("typed"), py::arg("names"),
      "The name of `names` that velto-layout would suggest for `typed`, or \"\".");
  module.attr("__version__") = VELTO_VERSION;
  module.def("layout", &layout, py::arg("algorithm"), py::arg("node_count"), py::arg("edges"),
             py::arg("weights"), py::arg("pinned"), py::arg("initial"), py::arg("radii"),
             py::arg("boxes"), py::arg("assignments"), py::arg("seed"), py::arg("progress"), py::arg("on_report"),
             py::arg("positions_every"), py::arg("pack"), py::arg("remove_overlaps"),
             "Lays out nodes 0..n-1 joined by `edges` (uint32, m x 2), then packs its "
             "components and removes the overlaps of the nodes' discs (`radii`, one per node, "
             "or None) or boxes (`boxes`: half-width, half-height, offset x, y per node, or "
             "None) as asked, as velto-layout does; returns the float32 "
             "positions (n x 3), the seconds the algorithm itself ran and velto-layout's "
             "warnings. on_report(step, steps, positions or None), when not None, answers "
             "each progress report (False stops the run); positions (float32, n x 3) come "
             "every positions_every steps. ValueError when the algorithm refuses its "
             "parameters or graph, RuntimeError when it fails.");
#ifdef VELTO_WITH_VIEW
  defineViewFunctions(module);
#endif
}
