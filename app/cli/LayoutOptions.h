#pragma once
// Everything the command line asked for, before any of it is checked
// against the input or the loaded algorithms.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GraphReader.h"
#include "GraphWriter.h"

/// One file to write, with the format it will have.
struct OutputTarget {
  std::string path; ///< "-" is standard output
  OutputFormat format;
};

/// The parsed command line of velto-layout.
struct LayoutOptions {
  std::string input;                 ///< a path, or "-" for standard input
  std::optional<InputFormat> from;   ///< --from: overrides the input's extension
  std::vector<OutputTarget> outputs; ///< in command-line order; CSV on standard output without -o
  std::string algorithm = "LinLog Multilevel";
  std::vector<std::string> parameters;    ///< -p "NAME=VALUE" texts in command-line order
  std::string weightAttribute;            ///< --weight: edge attribute for "edge weight"
  std::string skipAttribute;              ///< --skip: node attribute for "skip nodes"
  bool initialLayout = false;             ///< --init: node attributes x, y (z) for "initial layout"
  std::uint64_t seed = 1;                 ///< --seed: fixed by default so that runs repeat
  std::vector<std::string> pluginFolders; ///< --plugins: searched after the default folder
  bool list = false;
  std::string describe; ///< --describe: algorithm whose parameters to show
  bool json = false;
  bool quiet = false;
  bool noPack = false;         ///< --no-pack: keep the components where the algorithm put them
  bool noOverlap = false;      ///< --no-overlap: move nodes apart until no two discs overlap
  bool report = false;         ///< --report: the layout report on standard error
  std::string reportFile;      ///< --report FILE.json: the report as JSON too
  std::string groupsAttribute; ///< --groups: node attribute whose groups the report measures
  DrawOptions draw;
  PageOptions page;

  /// True when one of the outputs is a PNG, SVG or PDF picture.
  bool writesPicture() const {
    return std::any_of(outputs.begin(), outputs.end(),
                       [](const OutputTarget &o) { return isPicture(o.format); });
  }
  /// True when one of the outputs is an HTML view.
  bool writesHtml() const {
    return std::any_of(outputs.begin(), outputs.end(),
                       [](const OutputTarget &o) { return o.format == OutputFormat::HTML; });
  }
};
