#pragma once
// Writing a laid-out graph: positions for other tools, and pictures.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <velto/LayoutProperty.h>

#include "GraphDocument.h"

class OutputBatch;

/// The output formats velto-layout writes.
enum class OutputFormat { CSV, TSV, JSON, GraphML, GML, GEXF, DOT, SVG, PNG, PDF, HTML };

/// How pictures and the HTML view are drawn; text formats ignore it.
struct DrawOptions {
  std::string colorBy; ///< node attribute whose values pick the colours; "" for one colour
  std::string labels;  ///< node attribute drawn beside each node; "" for none
  unsigned width = 1200;
  unsigned height = 1200;
  std::string sizeBy = {}; ///< numeric node attribute for node sizes; "" for the degree
  /// Every label where it falls, rather than those that cover no other label and no node.
  bool allLabels = false;
  /// DOT: points per layout unit; none picks DotWriter's default rule.
  std::optional<double> dotScale = std::nullopt;
  /// Set when the layout made room for its nodes (overlap removal): the
  /// layout units per picture unit at which it measured their NodeSizes.
  /// Pictures then draw each disc at that size in the layout, so that discs
  /// kept apart stay apart however far the layout spread; none draws them
  /// at their picture size.
  std::optional<double> nodeRoomScale = std::nullopt;
  /// Hears one line about what a picture left out (labels that did not fit).
  std::function<void(const std::string &)> notice = {};
  /// Hears how far a picture is drawn, as `done` of `total` steps; false
  /// stops the drawing, and the picture is then not written.
  std::function<bool(unsigned done, unsigned total)> progress = {};
};

/// What only the HTML view shows, beside DrawOptions.
struct PageOptions {
  std::string report; ///< the layout report as JSON text; "" for none
};

/// True for PNG, SVG and PDF.
bool isPicture(OutputFormat format);
/// The format for a file name's extension or a user-given format name.
std::optional<OutputFormat> outputFormatFromName(std::string_view nameOrExtension);
std::string outputFormatNames();

/// Writes `document` with the positions of `layout` (x, y and, when `is3D`, z)
/// to `path`. The file is written beside the target under a temporary name and
/// renamed into place, so an existing file is never left half-written. On
/// failure returns false with one line in `error` and leaves no file behind.
bool writeGraphFile(const std::string &path, OutputFormat format, const GraphDocument &document,
                    const vlt::LayoutProperty &layout, bool is3D, const DrawOptions &options,
                    std::string &error);
/// The same with what the HTML view needs besides.
bool writeGraphFile(const std::string &path, OutputFormat format, const GraphDocument &document,
                    const vlt::LayoutProperty &layout, bool is3D, const DrawOptions &options,
                    const PageOptions &page, std::string &error);
/// The same, but a file is only written and closed, and `batch` puts it in
/// place with the run's other outputs (standard output is written at once).
bool writeGraphFile(OutputBatch &batch, const std::string &path, OutputFormat format,
                    const GraphDocument &document, const vlt::LayoutProperty &layout, bool is3D,
                    const DrawOptions &options, const PageOptions &page, std::string &error);
