#pragma once
// Edge lists: one edge "u v [weight]" per line.
#include <cstddef>
#include <iosfwd>

#include "GraphDocument.h"

class ReadProgress;

/// How an EdgeListReader shares out its work.
struct EdgeListOptions {
  unsigned threads = 0; ///< 0: all the machine has
  std::size_t blockBytes = std::size_t(16) << 20;
  /// A block is parsed in stretches of at least this many bytes.
  std::size_t stretchBytes = std::size_t(256) << 10;
};

/// Reads an edge list. Lines starting with '#' or '%' and blank lines are
/// skipped. The first other line decides the separator for the whole file: a
/// tab if it has one outside quotes, else a comma if it has one outside
/// quotes, else runs of spaces and tabs; with tab or comma, spaces around a
/// field are dropped. A field written "in quotes" (RFC 4180, with any
/// separator) loses its quotes, may hold the separator and spaces, and has ""
/// for a quote.
///
/// That first line is a header when it names a source and a target column
/// (source/target, from/to, src/dst, node1/node2, any case, in any position)
/// or when its third field is not a number. A header names the columns: the
/// ends come from the source and target columns (the first two when it names
/// none), and every other column becomes the edge attribute of its name,
/// numeric when all its values are numbers. A text column "Type" (Gephi's)
/// whose values are all "Directed" or all "Undirected" also sets the
/// direction of the graph. Without a header the lines are `u v [weight]`: a
/// third field goes into the edge Number column "weight", later ones are
/// ignored.
///
/// A first line that is plainly another format (JSON, XML, GML or DOT, Pajek,
/// Matrix Market) is refused rather than read as edges, and so is text that
/// holds a NUL byte, a line longer than MAX_LINE_BYTES or a field
/// longer than EdgeLineParser::MAX_FIELD_BYTES. Nodes are made as the lines
/// name them.
///
/// Linear time. The input is read in blocks of whole lines; the lines of a
/// block are parsed in parallel, in stretches, and the stretches' edges are
/// then added in file order, so that the graph, and the first error with its
/// line and column, are the same for every thread count and block size.
class EdgeListReader {
public:
  explicit EdgeListReader(std::istream &in, ReadProgress *progress = nullptr,
                          EdgeListOptions options = {})
      : in_(in), progress_(progress), options_(options) {}
  /// Reads the whole input into `document`; throws ReadFailure.
  void read(GraphDocument &document);

private:
  std::istream &in_;
  ReadProgress *progress_;
  EdgeListOptions options_;
};
