#pragma once
// Matrix Market coordinate files as graphs.
#include <cstdint>
#include <iosfwd>

#include "GraphDocument.h"

/// Reads "%%MatrixMarket matrix coordinate <real|integer|pattern>
/// <general|symmetric|skew-symmetric>": the size line "rows cols entries",
/// then one entry "i j [value]" per line, 1-based. The graph has the nodes
/// "1" .. "N" with N = max(rows, cols) and one edge i -> j per stored entry
/// (a symmetric file stores each pair once, and so gives it once); values go
/// into the edge Number column "weight". A general matrix is a directed graph.
/// The entries are read and counted before any node is made, so that a header
/// naming a huge graph costs nothing unless its entries are there. Linear time.
class MatrixMarketReader {
public:
  explicit MatrixMarketReader(std::istream &in) : in_(in) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

private:
  std::istream &in_;
};
