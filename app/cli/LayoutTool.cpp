#include "LayoutTool.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sys/ioctl.h>
#include <unistd.h>
#include <velto/ParameterValue.h>
#include <velto/PluginLoader.h>
#include <velto/SimplePluginProgress.h>

#include "AttributeOptions.h"
#include "AttributeProperties.h"
#include "GraphDocument.h"
#include "GraphReader.h"
#include "GraphToolPositions.h"
#include "GraphWriter.h"
#include "HtmlWriter.h"
#include "InterruptCounter.h"
#include "LabelAdjust.h"
#include "LayoutAdjustment.h"
#include "LayoutDegeneracy.h"
#include "LayoutReporting.h"
#include "LayoutRun.h"
#include "MeaningfulRanges.h"
#include "MessageText.h"
#include "NodeColouring.h"
#include "NodeSizes.h"
#include "OutputBatch.h"
#include "PictureWriter.h"
#include "PluginCatalogue.h"
#include "ProgressTicker.h"
#include "ReadingProgress.h"
#include "TerminalProgress.h"
#include "ThreadAllowance.h"
#include "ToolName.h"
#include "ToolSignals.h"

namespace {

namespace fs = std::filesystem;

/// Whether the format holds the whole graph, so that it may replace its input.
bool carriesTheGraph(OutputFormat format) {
  return format == OutputFormat::GraphML || format == OutputFormat::GEXF ||
         format == OutputFormat::GML || format == OutputFormat::JSON || format == OutputFormat::DOT;
}

/// A character device (/dev/null): written directly, as often as it is named.
bool isDevice(const std::string &path) {
  std::error_code ec;
  return fs::is_character_file(fs::status(path, ec));
}

/// False with `problem` (", reason") if `path` cannot be written at all.
bool outputPathProblem(const std::string &path, std::string &problem) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status) && !isDevice(path)) {
    problem = " is not a regular file (- writes to standard output)";
    return false;
  }
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) {
    problem = ": no folder " + folder.string();
    return false;
  }
  const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t name = fs::path(path).filename().string().size();
  if (nameMax > 0 && name > static_cast<std::size_t>(nameMax)) {
    problem = ": file name too long (" + std::to_string(name) + " bytes; the folder allows " +
              std::to_string(nameMax) + ")";
    return false;
  }
  if (!isDevice(path) && access(folder.c_str(), W_OK) != 0) {
    problem = ": folder " + folder.string() + " is not writable";
    return false;
  }
  return true;
}

/// The path among `named` that is the same file as `path` (by its full
/// path, or by being the same existing file), or "".
std::string samePathAs(const std::string &path, const std::vector<std::string> &named) {
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  for (const std::string &other : named) {
    std::error_code otherEc;
    if (fs::weakly_canonical(fs::absolute(other, otherEc), otherEc) == full ||
        fs::equivalent(path, other, otherEc))
      return other;
  }
  return "";
}

/// Width of the terminal on standard error, 0 when it does not say.
unsigned terminalColumns() {
  winsize size{};
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

/// The pictures' width over their height: the shape packing aims for.
float pictureAspect(const LayoutOptions &options) {
  return static_cast<float>(options.draw.width) / static_cast<float>(options.draw.height);
}

} // namespace

LayoutTool::LayoutTool(std::ostream &out, std::ostream &err, bool errIsTerminal)
    : out_(out), err_(err), errIsTerminal_(errIsTerminal) {}

bool LayoutTool::fail(const std::string &message) {
  err_ << TOOL_NAME << ": " << messageText(message) << '\n';
  return false;
}

void LayoutTool::warn(const LayoutOptions &options, const std::string &message) {
  if (!options.quiet) err_ << TOOL_NAME << ": warning: " << messageText(message) << '\n';
}

ExitStatus LayoutTool::run(const LayoutOptions &options) {
  loadPlugins(options);
  if (options.list || !options.describe.empty()) return showCatalogue(options);
  // Reading large edge lists and drawing large PNGs use TBB too.
  const ThreadAllowance threads;

  const vlt::Plugin *algorithm = findLayoutAlgorithm(options.algorithm);
  vlt::DataSet parameters;
  if (!algorithm || !buildParameters(*algorithm, options, parameters) || !checkOutputs(options))
    return ExitStatus::Usage;
  for (const std::string &warning : rangeWarnings(*algorithm, parameters)) warn(options, warning);
  bool is3D = false;
  parameters.get("3D layout", is3D);
  if (options.noOverlap && is3D) {
    fail("--no-overlap works on 2D layouts only: drop it or -p \"3D layout=true\"");
    return ExitStatus::Usage;
  }

  GraphDocument document;
  ReadError readError;
  if (!readInput(options, document, readError)) {
    fail(readError.toString());
    return ExitStatus::Usage;
  }
  // An empty graph is laid out and written as asked, but rarely what was meant.
  if (document.graph.nodeCount() == 0)
    warn(options, "no node was read from " +
                      (options.input == "-" ? std::string("standard input") : options.input));
  if (!checkDrawAttributes(document, options)) return ExitStatus::Usage;
  AttributeProperties properties(document, options.input);
  if (!buildAttributeProperties(options, properties)) return ExitStatus::Usage;
  properties.addTo(parameters);
  for (const std::string &warning : weightWarnings(*algorithm, parameters)) warn(options, warning);
  return layOutAndWrite(*algorithm, options, document, parameters);
}

// The default folder first, then --plugins in order. A library that fails is
// reported and skipped: the algorithm asked for may well be in another one.
void LayoutTool::loadPlugins(const LayoutOptions &options) {
  std::vector<std::string> folders{vlt::defaultPluginDirectory()};
  folders.insert(folders.end(), options.pluginFolders.begin(), options.pluginFolders.end());
  for (const std::string &folder : folders)
    for (const vlt::PluginLoadResult &result : vlt::loadPluginsFromDirectory(folder)) {
      if (!result.loaded) warn(options, "plugin " + result.path + " not loaded: " + result.error);
      for (const std::string &warning : result.warnings)
        warn(options, "plugin " + result.path + ": " + warning);
    }
}

ExitStatus LayoutTool::showCatalogue(const LayoutOptions &options) {
  const PluginCatalogue catalogue(out_, options.json);
  if (options.list) {
    catalogue.list();
    return ExitStatus::Done;
  }
  std::string error;
  if (catalogue.describe(options.describe, error)) return ExitStatus::Done;
  fail(error);
  return ExitStatus::Usage;
}

const vlt::Plugin *LayoutTool::findLayoutAlgorithm(const std::string &name) {
  std::string error;
  const vlt::Plugin *algorithm = ::findLayoutAlgorithm(name, error);
  if (!algorithm) fail(error);
  return algorithm;
}

// Declared defaults first, then -p in command-line order: a later -p of the
// same name wins. Options that fill property parameters need them declared.
bool LayoutTool::buildParameters(const vlt::Plugin &algorithm, const LayoutOptions &options,
                                 vlt::DataSet &parameters) {
  using std::string_view;
  const std::array<string_view, ATTRIBUTE_OPTIONS.size()> filledBy{
      options.weightAttribute.empty() ? string_view{} : ATTRIBUTE_OPTIONS[0].option,
      options.skipAttribute.empty() ? string_view{} : ATTRIBUTE_OPTIONS[1].option,
      options.initialLayout ? ATTRIBUTE_OPTIONS[2].option : string_view{}};
  std::string error;
  if (!buildParameterSet(algorithm, options.parameters, parameters, error) ||
      !checkAttributeOptions(algorithm, filledBy, error))
    return fail(error);
  return true;
}

bool LayoutTool::buildAttributeProperties(const LayoutOptions &options,
                                          AttributeProperties &properties) {
  std::string error;
  if (!options.weightAttribute.empty() &&
      !properties.buildEdgeWeights(options.weightAttribute, error))
    return fail(error);
  if (!options.skipAttribute.empty() && !properties.buildSkipNodes(options.skipAttribute, error))
    return fail(error);
  if (options.initialLayout && !properties.buildInitialLayout(error)) return fail(error);
  return true;
}

// Checked before the run, so that no mistake here costs layout time: an
// output that would replace a folder or a socket (files are written under a
// temporary name and renamed into place; character devices are written
// directly), a name the folder cannot hold, a folder that is missing
// or read-only, one file named twice, and the input named as an output that
// cannot carry the graph back.
bool LayoutTool::checkOutputs(const LayoutOptions &options) {
  std::vector<std::pair<std::string, bool>> paths; // path, whether it can carry the graph
  for (const OutputTarget &output : options.outputs) {
    std::string unavailable;
    if (output.format == OutputFormat::HTML && !HtmlWriter::available(unavailable))
      return fail("output \"" + output.path + "\": " + unavailable);
    paths.emplace_back(output.path, carriesTheGraph(output.format));
  }
  if (!options.reportFile.empty()) paths.emplace_back(options.reportFile, false);
  std::vector<std::string> named;
  for (const auto &[path, carriesGraph] : paths) {
    if (path == "-") continue;
    std::string problem;
    if (!outputPathProblem(path, problem)) return fail("output \"" + path + "\"" + problem);
    if (isDevice(path)) continue;
    const std::string same = samePathAs(path, named);
    if (!same.empty())
      return fail("output \"" + path + "\" is named twice" +
                  (same == path ? std::string() : " (also as \"" + same + "\")"));
    named.push_back(path);
    std::error_code ec;
    if (!carriesGraph && options.input != "-" &&
        std::filesystem::equivalent(path, options.input, ec))
      return fail(
          "output \"" + path +
          "\" is the input, which it would replace by what cannot be read back as the graph "
          "(GraphML, GEXF, GML, JSON and DOT outputs carry the whole graph)");
  }
  return true;
}

// Checked before the run, so that a misspelt attribute costs no layout time.
bool LayoutTool::checkDrawAttributes(const GraphDocument &document, const LayoutOptions &options) {
  const std::string colourAttribute = NodeColouring::attributeOf(document, options.draw.colorBy);
  const std::pair<const std::string *, const char *> uses[] = {
      {&colourAttribute, "--color-by"},
      {&options.draw.labels, "--labels"},
      {&options.draw.sizeBy, "--size-by"},
      {&options.groupsAttribute, "--groups"}};
  for (const auto &[attribute, option] : uses) {
    if (attribute->empty() || document.findNodeColumn(*attribute)) continue;
    // Pictures label nodes with their ids when no attribute is named "id".
    if (attribute == &options.draw.labels && *attribute == PictureWriter::NODE_IDS) continue;
    std::string names;
    for (const auto &column : document.nodeColumns())
      names += (names.empty() ? "" : ", ") + column->name();
    return fail(options.input + ": no node attribute \"" + *attribute + "\" for " + option + " (" +
                (names.empty() ? "the file has no node attributes" : "node attributes: " + names) +
                ")");
  }
  std::string problem;
  if (!NodeSizes::check(document, options.draw.sizeBy, problem) ||
      !NodeColouring::check(document, options.draw.colorBy, problem))
    return fail(options.input + ": " + problem);
  return true;
}

namespace {
/// Pictures of at least this many nodes and edges show their progress.
constexpr std::size_t LARGE_PICTURE = 100000;
/// Inputs of at least this many bytes (or of unknown size) show the progress of their reading.
constexpr std::uintmax_t LARGE_INPUT = std::uintmax_t{64} << 20;

TerminalProgress::Display displayOf(const LayoutOptions &options, bool errIsTerminal) {
  return options.quiet   ? TerminalProgress::Display::Silent
         : errIsTerminal ? TerminalProgress::Display::Bar
                         : TerminalProgress::Display::Lines;
}
} // namespace

// A large input takes seconds to read: its progress is shown, and Ctrl-C
// ends the process at once, as there is nothing to write yet.
bool LayoutTool::readInput(const LayoutOptions &options, GraphDocument &document,
                           ReadError &error) {
  std::error_code ec;
  const std::uintmax_t size =
      options.input == "-" ? 0 : std::filesystem::file_size(options.input, ec);
  inputBytes_ = ec ? 0 : size;
  const bool large = options.input == "-" || inputBytes_ >= LARGE_INPUT;
  const auto display =
      large ? displayOf(options, errIsTerminal_) : TerminalProgress::Display::Silent;
  ToolSignals signals(options.quiet, display == TerminalProgress::Display::Bar);
  signals.startReading();
  const InterruptCounter interrupts(ToolSignals::onPress);
  TerminalProgress progress(err_, display, interrupts.presses(), TOOL_NAME,
                            "reading " + options.input, errIsTerminal_ ? terminalColumns() : 0);
  ReadingProgress reading(progress, inputBytes_);
  std::optional<ProgressTicker> ticker;
  if (display != TerminalProgress::Display::Silent) ticker.emplace(progress, interrupts);
  const auto started = std::chrono::steady_clock::now();
  const bool read = readGraphFile(options.input, options.from, document, error, &reading);
  readSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ticker.reset();
  progress.finish();
  return read;
}

ExitStatus LayoutTool::layOutAndWrite(const vlt::Plugin &algorithmInfo,
                                      const LayoutOptions &options, GraphDocument &document,
                                      vlt::DataSet &parameters) {
  vlt::LayoutProperty layout(&document.graph, "viewLayout");
  const auto display = displayOf(options, errIsTerminal_);
  ToolSignals signals(options.quiet, display == TerminalProgress::Display::Bar);
  const InterruptCounter interrupts(ToolSignals::onPress);
  TerminalProgress progress(err_, display, interrupts.presses(), TOOL_NAME, algorithmInfo.name(),
                            errIsTerminal_ ? terminalColumns() : 0);
  std::string problem;
  std::optional<ProgressTicker> ticker;
  if (display != TerminalProgress::Display::Silent) ticker.emplace(progress, interrupts);
  const auto started = std::chrono::steady_clock::now();
  const bool done = runLayoutAlgorithm(algorithmInfo, document.graph, parameters, progress, layout,
                                       options.seed, problem);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
  ticker.reset();
  progress.finish();

  // The second press ends the process in its handler; this is for a run
  // that saw it before the handler got that far.
  if (interrupts.presses() >= 2) {
    fail("cancelled by Ctrl-C; nothing written");
    return ExitStatus::Interrupted;
  }
  if (!done) {
    fail(algorithmInfo.name() + " failed" + (problem.empty() ? "" : ": " + problem));
    return ExitStatus::Failed;
  }
  if (interrupts.presses() == 1 && !options.quiet)
    err_ << TOOL_NAME << ": stopped by Ctrl-C at step " << progress.lastStep() << " of "
         << progress.lastMaxStep() << "; writing the positions reached\n";

  bool is3D = false;
  parameters.get("3D layout", is3D);
  for (const std::string &warning :
       degeneracyWarnings(document.graph, layout, is3D, collapseCause(algorithmInfo, parameters)))
    warn(options, warning);
  DrawOptions adjusted = options.draw;
  std::optional<RunRecord::Overlaps> overlaps;
  if (!adjustLayout(options, document, layout, parameters, is3D, adjusted, overlaps))
    return ExitStatus::Failed;
  GraphToolPositions::update(document, layout, is3D);
  signals.startWriting();
  ExitStatus status = ExitStatus::Done;
  PageOptions page = options.page;
  OutputBatch batch;
  const LayoutReporting reporting(options, err_);
  if (reporting.wanted()) {
    RunRecord run;
    run.overlaps = overlaps;
    run.algorithm = algorithmInfo.name();
    run.seed = options.seed;
    run.seconds = seconds.count();
    run.readSeconds = readSeconds_;
    run.inputBytes = inputBytes_;
    run.step = progress.lastStep();
    run.maxStep = progress.lastMaxStep();
    run.stopped = interrupts.presses() == 1;
    std::string error;
    if (!reporting.report({document, layout, is3D}, algorithmInfo, parameters, run, page, batch,
                          error)) {
      fail(error);
      status = ExitStatus::Failed;
    }
  }
  for (const OutputTarget &output : options.outputs) {
    std::string error;
    DrawOptions draw = adjusted;
    draw.notice = [&](const std::string &line) {
      if (!options.quiet) err_ << TOOL_NAME << ": " << output.path << ": " << line << '\n';
    };
    // A large picture takes seconds to draw (a small one is done before a
    // line could tell); a second Ctrl-C cancels it.
    TerminalProgress drawing(err_, display, interrupts.presses(), TOOL_NAME,
                             "drawing " + output.path, errIsTerminal_ ? terminalColumns() : 0);
    std::optional<ProgressTicker> drawingTicker;
    const vlt::Graph &g = document.graph;
    if (isPicture(output.format) && g.nodeCount() + g.edgeCount() >= LARGE_PICTURE &&
        display != TerminalProgress::Display::Silent) {
      drawingTicker.emplace(drawing, interrupts);
      draw.progress = [&drawing](unsigned done, unsigned total) {
        return drawing.reportProgress(int(done), int(total)) != vlt::VLT_CANCEL;
      };
    }
    const bool written = writeGraphFile(batch, output.path, output.format, document, layout, is3D,
                                        draw, page, error);
    drawingTicker.reset();
    if (draw.progress) drawing.finish();
    // The second press ends the process in its handler; this is for a
    // drawing that saw it before the handler got that far.
    if (interrupts.presses() >= 2) {
      fail("cancelled by Ctrl-C; nothing written");
      return ExitStatus::Interrupted;
    }
    if (!written) {
      fail(error);
      status = ExitStatus::Failed;
    }
  }
  std::vector<std::string> errors;
  if (!batch.commit(errors)) status = ExitStatus::Failed;
  signals.outputsInPlace();
  for (const std::string &error : errors) fail(error);
  return status;
}

// Packing (unless nodes are pinned, or the layout is 3D) first gives the
// drawing the extent that the pictures' node sizes are measured against;
// overlap removal then grows crowded components, and a second packing sets
// the grown components apart again. Pictures draw the discs at the size they
// had in the layout when they were moved apart. Without overlap removal the
// one packing is what the Python package does, so that both give the same
// positions.
// With labels, every node is the box of its disc and its label at the
// pictures' scale (LabelAdjust), rather than its disc.
bool LayoutTool::adjustLabels(const LayoutOptions &options, LabelAdjust &labels,
                              LayoutAdjustment &adjustment, const vlt::BooleanProperty *skip,
                              bool packs, DrawOptions &draw,
                              std::optional<RunRecord::Overlaps> &overlaps) {
  std::string problem;
  if (!labels.run(adjustment, skip, packs, pictureAspect(options), problem)) return fail(problem);
  draw.nodeRoomScale = labels.nodeRoomScale();
  const OverlapFigures &figures = labels.figures();
  overlaps = RunRecord::Overlaps{figures.pairsBefore, figures.pairsAfter, figures.meanDisplacement,
                                 figures.seconds};
  if (!options.quiet)
    err_ << TOOL_NAME << ": label adjust: " << figures.pairsBefore
         << " overlapping pairs of label boxes before, " << figures.pairsAfter
         << " after; nodes moved " << figures.meanDisplacement
         << " median edge lengths on average; "
         << (labels.fits() ? "the labels fit at the pictures' scale after "
                           : "the label boxes did not fit the pictures' frame at the labels' "
                             "size in ")
         << labels.rounds() << (labels.rounds() == 1 ? " round\n" : " rounds\n");
  return true;
}

bool LayoutTool::adjustLayout(const LayoutOptions &options, GraphDocument &document,
                              vlt::LayoutProperty &layout, const vlt::DataSet &parameters,
                              bool is3D, DrawOptions &draw,
                              std::optional<RunRecord::Overlaps> &overlaps) {
  vlt::SimplePluginProgress progress;
  LayoutAdjustment adjustment(document.graph, layout, progress);
  const float aspect = pictureAspect(options);
  vlt::BooleanProperty *skip = nullptr;
  parameters.get("skip nodes", skip);
  // Pinned nodes keep their places, and so their components stay where they are.
  const bool pinned =
      skip && std::any_of(document.graph.nodes().begin(), document.graph.nodes().end(),
                          [skip](vlt::node n) { return skip->getNodeValue(n); });
  const bool packs = !options.noPack && !is3D && !pinned;
  std::string problem;
  if (packs && !adjustment.pack(nullptr, aspect, problem)) return fail(problem);
  if (!options.noOverlap) return true;
  if (!options.draw.labels.empty()) {
    LabelAdjust labels(document, layout, options.draw);
    if (labels.cover() < LabelAdjust::MAX_COVER)
      return adjustLabels(options, labels, adjustment, skip, packs, draw, overlaps);
    if (!options.quiet)
      err_ << TOOL_NAME << ": label adjust: the labels' boxes would cover " << labels.cover()
           << " times the pictures' frame; moving the discs apart only\n";
  }
  const LaidOutGraph laidOut{document, layout, false};
  const double scale = NodeSizes::layoutUnitsPerPictureUnit(laidOut);
  const std::vector<double> radii = NodeSizes(document, options.draw.sizeBy).layoutRadii(laidOut);
  vlt::DoubleProperty radius(&document.graph, "node radius");
  for (unsigned v = 0; v < document.graph.nodeCount(); ++v)
    radius.setNodeValue(vlt::node(v), radii[v]);
  OverlapFigures figures;
  if (!adjustment.removeOverlaps(&radius, skip, figures, problem)) return fail(problem);
  if (packs && !adjustment.pack(&radius, aspect, problem)) return fail(problem);
  draw.nodeRoomScale = scale;
  overlaps = RunRecord::Overlaps{figures.pairsBefore, figures.pairsAfter, figures.meanDisplacement,
                                 figures.seconds};
  if (!options.quiet)
    err_ << TOOL_NAME << ": overlap removal: " << figures.pairsBefore
         << " overlapping pairs of discs before, " << figures.pairsAfter << " after; nodes moved "
         << figures.meanDisplacement << " median edge lengths on average\n";
  return true;
}
