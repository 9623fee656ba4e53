#pragma once
// Positions as a table: one row per node, "id,x,y,z".
#include <ostream>
#include <string>

#include "LaidOutGraph.h"

/// Comma- or tab-separated positions in host id order, every coordinate in the
/// shortest text that reads back to the same float. Identifiers holding the
/// separator, a quote or a line break are quoted with quotes doubled (RFC 4180).
/// O(n) time. The rows are made on every thread, a batch of pieces at a
/// time, and written in order, so that millions of rows take a fraction of
/// a second and no more memory than the batch.
class CsvWriter {
public:
  explicit CsvWriter(char separator) : separator_(separator) {}
  void write(std::ostream &out, const LaidOutGraph &graph) const;

private:
  void appendField(std::string &text, const std::string &field) const;
  void appendRow(std::string &text, const LaidOutGraph &graph, vlt::node n) const;
  char separator_;
};
