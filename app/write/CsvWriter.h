#pragma once
// Positions as a table: one row per node, "id,x,y,z".
#include <ostream>

#include "LaidOutGraph.h"

/// Comma- or tab-separated positions in host id order, every coordinate in the
/// shortest text that reads back to the same float. Identifiers holding the
/// separator, a quote or a line break are quoted with quotes doubled (RFC 4180).
/// O(n) time, no memory beyond one row.
class CsvWriter {
public:
  explicit CsvWriter(char separator) : separator_(separator) {}
  void write(std::ostream &out, const LaidOutGraph &graph) const;

private:
  void writeField(std::ostream &out, const std::string &field) const;
  char separator_;
};
