#pragma once
// GML: graph [ directed 0|1 node [ id .. ] edge [ source .. target .. ] ].
#include <iosfwd>

#include "GraphDocument.h"

/// Reads the first "graph" list of a GML file. Nodes must have an "id" (an
/// integer or a string, kept as written) that no other node has; edges name
/// declared nodes as "source" and "target", before or after the nodes. Other
/// keys of a node or an edge become attributes; nested lists are flattened
/// into dotted names ("graphics.fill"), except that x, y and z of a node's
/// "graphics" are the node attributes x, y and z. A column is numeric when
/// all its values are numbers. Scalars of the graph go to the graph
/// attributes. Lists nest at most MAX_DEPTH deep. Linear time.
class GmlReader {
public:
  static constexpr std::size_t MAX_DEPTH = 64;

  explicit GmlReader(std::istream &in) : in_(in) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

private:
  std::istream &in_;
};
