#pragma once
// Edge lists: one edge "u v [weight]" per line.
#include <iosfwd>

#include "GraphDocument.h"

/// Reads an edge list. Lines starting with '#' or '%' and blank lines are
/// skipped. The first other line decides the separator for the whole file: a
/// tab if it has one, else a comma if it has one, else runs of spaces and tabs;
/// with tab or comma, spaces around a field are dropped, and a field written
/// "in quotes" loses its quotes. That first line is a header, and skipped,
/// when its third field is not a number or its first two fields are a pair of
/// column names (source/target, from/to, src/dst, node1/node2, any case).
/// Fields after the third are ignored. Nodes are made as the lines name them;
/// a third field goes into the edge Number column "weight".
/// Linear time; the input is read in chunks and no line is copied.
class EdgeListReader {
public:
  explicit EdgeListReader(std::istream &in) : in_(in) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

private:
  std::istream &in_;
};
