/*
 * Measures the finished layout once and hands that one JSON value to the HTML page, the error
 * stream and a file, as the options ask.
 */
#include "LayoutReporting.h"

#include <memory>

#include "AtomicFile.h"
#include "LayoutReport.h"
#include "ReportText.h"

bool LayoutReporting::wanted() const { return options_.report || options_.writesHtml(); }

// Works on its own copy of the record, so the caller's stays as it was.
RunRecord LayoutReporting::describe(RunRecord run) const {
  run.input = options_.input;
  if (!options_.weightAttribute.empty())
    run.propertySources["edge weight"] = "edge attribute " + options_.weightAttribute;
  if (!options_.skipAttribute.empty())
    run.propertySources["skip nodes"] = "node attribute " + options_.skipAttribute;
  if (options_.initialLayout) run.propertySources["initial layout"] = "node attributes x, y (z)";
  return run;
}

bool LayoutReporting::report(const LaidOutGraph &graph, const vlt::Plugin &algorithm,
                             const vlt::DataSet &parameters, const RunRecord &run,
                             PageOptions &page, OutputBatch &batch, std::string &error) const {
  const AttributeColumn *groups = options_.groupsAttribute.empty()
                                      ? nullptr
                                      : graph.document.findNodeColumn(options_.groupsAttribute);
  const nlohmann::ordered_json report =
      LayoutReport::measure(graph, algorithm, parameters, describe(run), groups);
  // Invalid UTF-8, as an attribute name may hold, is replaced; by default dump() would throw.
  if (options_.writesHtml())
    page.report = report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // With an HTML output but no --report, the measurement serves the page alone and ends here.
  if (!options_.report) return true;
  // -q keeps the text back only where the JSON file takes the report.
  if (!options_.quiet || options_.reportFile.empty()) ReportText::print(err_, report);
  if (options_.reportFile.empty()) return true;
  auto file = std::make_unique<AtomicFile>();
  if (!file->open(options_.reportFile, error)) return false;
  file->stream() << report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                 << '\n';
  // Only a file closed without error joins the batch. The page already has its report by then, so
  // a failure here does not take it from the HTML view.
  if (!file->close(error)) return false;
  batch.add(std::move(file));
  return true;
}
