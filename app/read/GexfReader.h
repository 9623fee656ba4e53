#pragma once
// GEXF 1.1 to 1.3, the format of Gephi, parsed with pugixml.
#include <iosfwd>

#include "GraphDocument.h"

/// Reads the <graph> of a GEXF file: nodes (also those nested in a node, as
/// hierarchical files have them) with their ids, labels into the node column
/// "label" and viz:position into x, y and z (usable as start positions); edges
/// with "weight" into the edge column "weight" and "label" into "label"; the
/// declared attributes of nodes and edges as columns named by their title,
/// numeric for the number types (integer, long, float, double, ...), text for
/// the others, with their defaults. defaultedgetype="directed" makes the graph
/// directed. The fields of <meta> (description, creator, keywords) become
/// graph data. Colours, sizes, shapes and dynamics (spells) are ignored. The
/// text must be UTF-8 unless its declaration says ISO-8859-1 or it is UTF-16.
/// Linear time; the walk is iterative however deep the nodes nest.
class GexfReader {
public:
  explicit GexfReader(std::istream &in) : in_(in) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

private:
  std::istream &in_;
};
