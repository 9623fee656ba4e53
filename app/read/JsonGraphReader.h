#pragma once
// JSON node-link graphs, parsed with nlohmann::json.
#include <iosfwd>

#include "GraphDocument.h"

/// Reads {"directed": bool, "graph": {...}, "nodes": [{"id": .., ...}],
/// "links" (or "edges"): [{"source": .., "target": .., ...}]}. Ids are strings
/// or numbers, kept as written (3 is "3"); "source" and "target" name node
/// ids and may come before "nodes". When no node has an "id" (d3's files),
/// the nodes are "0", "1", ... by position and links name those positions;
/// a file mixing nodes with and without ids is refused. Node
/// and link members with scalar values become attributes: a column is
/// numeric when all its values are numbers, true and false are text, null is
/// no value; nested arrays and objects are skipped. Scalars of "graph" go to
/// the graph attributes. The parse is a SAX pass, iterative however deep the
/// input nests. Linear time.
class JsonGraphReader {
public:
  explicit JsonGraphReader(std::istream &in) : in_(in) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

private:
  std::istream &in_;
};
