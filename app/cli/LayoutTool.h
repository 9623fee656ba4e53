#pragma once
// One invocation of velto-layout after its command line is parsed: load the
// plugins, check the parameters, read the graph, run the algorithm, write.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <velto/BooleanProperty.h>
#include <velto/DataSet.h>
#include <velto/LayoutProperty.h>
#include <velto/Plugin.h>

#include "ExitStatus.h"
#include "LayoutOptions.h"
#include "RunRecord.h"

class AttributeProperties;
class GraphDocument;
class LabelAdjust;
class LayoutAdjustment;
struct ReadError;

/// Checks everything that can be checked before the algorithm starts, so that
/// a mistake costs no layout time, and writes outputs only after a run that
/// ended well.
class LayoutTool {
public:
  /// `out` takes --list and --describe; `err` messages and progress, drawn as
  /// a bar when `errIsTerminal`.
  LayoutTool(std::ostream &out, std::ostream &err, bool errIsTerminal);

  ExitStatus run(const LayoutOptions &options);

private:
  void loadPlugins(const LayoutOptions &options);
  ExitStatus showCatalogue(const LayoutOptions &options);
  const vlt::Plugin *findLayoutAlgorithm(const std::string &name);
  bool buildParameters(const vlt::Plugin &algorithm, const LayoutOptions &options,
                       vlt::DataSet &parameters);
  bool buildAttributeProperties(const LayoutOptions &options, AttributeProperties &properties);
  bool checkOutputs(const LayoutOptions &options);
  bool checkDrawAttributes(const GraphDocument &document, const LayoutOptions &options);
  /// Reads the input, timing it, with a progress display for a large one.
  bool readInput(const LayoutOptions &options, GraphDocument &document, ReadError &error);
  ExitStatus layOutAndWrite(const vlt::Plugin &algorithm, const LayoutOptions &options,
                            GraphDocument &document, vlt::DataSet &parameters);
  bool adjustLayout(const LayoutOptions &options, GraphDocument &document,
                    vlt::LayoutProperty &layout, const vlt::DataSet &parameters, bool is3D,
                    DrawOptions &draw, std::optional<RunRecord::Overlaps> &overlaps);
  bool adjustLabels(const LayoutOptions &options, LabelAdjust &labels,
                    LayoutAdjustment &adjustment, const vlt::BooleanProperty *skip, bool packs,
                    DrawOptions &draw, std::optional<RunRecord::Overlaps> &overlaps);
  bool fail(const std::string &message);
  /// One warning line, unless -q asked for errors only.
  void warn(const LayoutOptions &options, const std::string &message);

  std::ostream &out_;
  std::ostream &err_;
  bool errIsTerminal_;
  double readSeconds_ = 0;
  std::uintmax_t inputBytes_ = 0;
};
