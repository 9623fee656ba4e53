#pragma once
// Node-link JSON, as graph libraries exchange it.
#include <ostream>

#include "LaidOutGraph.h"

/// {"directed", "graph": {graph data}, "nodes": [{"id", attributes..., "x", "y", "z"}],
///  "links": [{"source", "target", attributes...}]}: numeric attributes stay
/// numbers, coordinates read back to the same float. One element per line,
/// streamed, so memory stays that of one element. Invalid UTF-8 in texts is
/// replaced rather than refused. O(n + m) time.
class JsonGraphWriter {
public:
  void write(std::ostream &out, const LaidOutGraph &graph) const;

private:
  static void writeNodes(std::ostream &out, const LaidOutGraph &graph);
  static void writeLinks(std::ostream &out, const LaidOutGraph &graph);
};
