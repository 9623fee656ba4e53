#pragma once
// Graphviz DOT, parsed with Graphviz's cgraph library.
#include <iosfwd>

#include "GraphDocument.h"

/// Reads the first graph of a DOT file. Nodes come in the order the file
/// first names them (cgraph's creation order) and edges in file order (sorted
/// by cgraph's sequence numbers, since cgraph lists them by tail node).
/// strict graphs merge repeated edges as cgraph does. Every declared node and
/// edge attribute with a non-empty value is kept as text; a node's "pos"
/// ("x,y" or "x,y,z", optionally ending in '!') is also split into the Number
/// columns x, y and z. Graph attributes go to the graph attributes. Subgraph
/// membership is not kept. The text must be UTF-8, unless it is not and the
/// graph says charset=latin1: it is then converted, and the charset dropped.
/// cgraph has global state, so reads are serialised.
/// Time O(n + m log m).
class DotReader {
public:
  explicit DotReader(std::istream &in) : in_(in) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

private:
  std::istream &in_;
};
