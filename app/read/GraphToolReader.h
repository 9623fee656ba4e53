#pragma once
// graph-tool's binary format (.gt), as its documentation describes it.
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "GraphDocument.h"

class ReadProgress;

/// Reads a graph-tool `.gt` file: the magic "\xE2\x9B\xBE gt", version 1,
/// either byte order, a comment, the out-neighbours of nodes 0 .. N-1 with
/// indices of the fewest bytes that hold N, then the property maps. Nodes
/// are "0" .. "N-1"; edges come in the file's order (node by node, each
/// list in order). Scalar properties (bool, int16/32/64, double, long
/// double) become Number columns (bool as "1"/"0" text, as GraphML has it),
/// strings Text columns, vectors Text columns of values joined by ", " (as
/// graph-tool writes them in GraphML; an empty text is no value), graph
/// properties graph data; Python
/// objects (pickles) are skipped. Every count is checked against what the
/// file holds as it is read, so a damaged count fails as a truncated file;
/// errors name the byte offset.
class GraphToolReader {
public:
  explicit GraphToolReader(std::istream &in, ReadProgress *progress = nullptr)
      : in_(in), progress_(progress) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

  /// True if `head` starts with the magic bytes of the format.
  static bool hasMagic(std::string_view head);

private:
  std::istream &in_;
  ReadProgress *progress_;
};
