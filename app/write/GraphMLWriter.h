#pragma once
// GraphML with every attribute of the input and the positions as node data.
#include <ostream>
#include <string>
#include <vector>

#include "LaidOutGraph.h"

namespace pugi {
class xml_node;
}

/// Keeps the graph, node and edge data of the document and adds float node
/// data "x", "y", "z" (replacing attributes of those names). Characters XML
/// cannot hold become U+FFFD (see xmlCharacters). Elements are built
/// with pugixml in small batches and printed as they fill, so memory stays
/// bounded for graphs of millions of elements. O(n + m) time.
class GraphMLWriter {
public:
  void write(std::ostream &out, const LaidOutGraph &graph) const;

private:
  /// One <key> per kept column, with the ids used by <data key="...">.
  struct Keys {
    std::vector<std::pair<std::string, std::string>> graph; ///< (name, id)
    std::vector<std::pair<const AttributeColumn *, std::string>> node;
    std::vector<std::pair<const AttributeColumn *, std::string>> edge;
  };
  static Keys keysFor(const GraphDocument &document);
  static void writeKeys(std::ostream &out, const Keys &keys);
  static void writeNodes(std::ostream &out, const LaidOutGraph &graph, const Keys &keys);
  static void writeEdges(std::ostream &out, const LaidOutGraph &graph, const Keys &keys);
};
