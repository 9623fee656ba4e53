#pragma once
// Pajek networks (.net), the format of Pajek, igraph and many network collections.
#include <iosfwd>

#include "GraphDocument.h"

/// Reads "*Vertices N", then vertex lines `n ["label" [x y [z]]]`, and
/// sections of edges: "*Edges" and "*Arcs" (one `a b [weight]` per line),
/// "*Edgeslist" and "*Arcslist" (`a b c ...`: edges from a to each of the
/// others). Section names are case-insensitive and may be followed by more
/// words (a relation number and name); "*Network name" goes into the graph
/// attribute "name"; '%' starts a comment line. The nodes are "1" .. "N" in
/// order, also those without a vertex line; labels go into the node column
/// "label", coordinates into x, y and z, weights into the edge column
/// "weight"; words after those (Pajek's drawing keywords) are ignored. Any arc
/// section makes the graph directed (edges of *Edges are then one arc each).
/// Vertex numbers beyond N are errors; the nodes are made after the whole
/// file is read, so a "*Vertices" line that only claims a huge graph costs
/// nothing. *Matrix sections are refused. Linear time.
class PajekReader {
public:
  explicit PajekReader(std::istream &in) : in_(in) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

private:
  std::istream &in_;
};
