#pragma once
// Node-link JSON, as graph libraries exchange it.
#include <ostream>

#include "LaidOutGraph.h"

/// {"directed", "multigraph", "graph": {graph data},
///  "nodes": [{"id", attributes..., "x", "y", "z"}],
///  "links": [{"source", "target", attributes...}]}
/// Numeric attributes stay numbers, coordinates read back to the same float,
/// and "multigraph" says whether edges repeat, as networkx expects. One
/// element per line, streamed, so memory stays that of one element (plus the
/// edge-end set of the multigraph check). Invalid UTF-8 in texts is replaced
/// rather than refused. O(n + m) expected time.
class JsonGraphWriter {
public:
  void write(std::ostream &out, const LaidOutGraph &graph) const;

private:
  static void writeNodes(std::ostream &out, const LaidOutGraph &graph);
  static void writeLinks(std::ostream &out, const LaidOutGraph &graph);
};
