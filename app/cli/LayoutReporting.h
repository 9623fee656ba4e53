#pragma once
// The layout report of one velto-layout run: measured when --report or an
// HTML view asks for it, printed on standard error and written as JSON.
#include <ostream>
#include <string>
#include <velto/DataSet.h>
#include <velto/Plugin.h>

#include "LaidOutGraph.h"
#include "LayoutOptions.h"
#include "OutputBatch.h"
#include "RunRecord.h"

/// Knows from the command line whether a report is wanted and where it goes.
class LayoutReporting {
public:
  LayoutReporting(const LayoutOptions &options, std::ostream &err) : options_(options), err_(err) {}

  /// True when the run must be measured: --report, or an HTML output (its panel shows the report).
  bool wanted() const;
  /// `run` with what the command line knows: the input and the sources of property parameters.
  RunRecord describe(RunRecord run) const;
  /// Measures `graph`, prints the report (--report; with -q only when there is
  /// no FILE.json to take it), writes --report FILE.json and, when there is an
  /// HTML output, puts the JSON into `page` for it. False with a one-line
  /// `error` when the JSON file could not be written. The file goes into
  /// `batch`, to be put in place with the other outputs.
  bool report(const LaidOutGraph &graph, const vlt::Plugin &algorithm,
              const vlt::DataSet &parameters, const RunRecord &run, PageOptions &page,
              OutputBatch &batch, std::string &error) const;

private:
  const LayoutOptions &options_;
  std::ostream &err_;
};
