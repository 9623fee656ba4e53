#pragma once
// GraphML, parsed with pugixml.
#include <iosfwd>

#include "GraphDocument.h"

/// Reads the first <graph> of a GraphML file, with the graphs nested in its
/// nodes flattened into it. Keys give the columns: attr.name (the key id when
/// absent) and attr.type, where int, long, float and double make Number
/// columns and boolean and string Text columns; a key's <default> fills every
/// node or edge without a value. Graph-level <data> goes to the graph
/// attributes. Node ids must be unique; edges may come before the nodes they
/// name but must name declared nodes. edgedefault="directed" makes the graph
/// directed (absent means undirected). Hyperedges and ports are ignored.
/// Linear time in the file size.
class GraphMLReader {
public:
  explicit GraphMLReader(std::istream &in) : in_(in) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

private:
  std::istream &in_;
};
