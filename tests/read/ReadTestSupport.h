#pragma once
// Helpers shared by the reader tests: reading fixtures and strings, and
// printing what a document holds in a form that compares easily.
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GraphReader.h"

/// A document and the outcome of reading it.
struct ReadOutcome {
  bool ok = false;
  std::unique_ptr<GraphDocument> document = std::make_unique<GraphDocument>();
  ReadError error;
};

inline std::string fixturePath(const std::string &relative) {
  return std::string(VELTO_TEST_DATA_DIR) + "/" + relative;
}

inline ReadOutcome readFixture(const std::string &relative) {
  ReadOutcome outcome;
  outcome.ok = readGraphFile(fixturePath(relative), std::nullopt, *outcome.document, outcome.error);
  return outcome;
}

inline ReadOutcome readText(const std::string &text, InputFormat format) {
  ReadOutcome outcome;
  std::istringstream in(text);
  outcome.ok = readGraph(in, format, "text", *outcome.document, outcome.error);
  return outcome;
}

/// Every edge as (source id, target id), in host edge order.
inline std::vector<std::pair<std::string, std::string>> edgeEnds(const GraphDocument &document) {
  std::vector<std::pair<std::string, std::string>> ends;
  for (unsigned e = 0; e < document.graph.edgeCount(); ++e) {
    const auto &[source, target] = document.graph.edgeEnds(vlt::edge(e));
    ends.emplace_back(document.nodeIds[source.id], document.nodeIds[target.id]);
  }
  return ends;
}
