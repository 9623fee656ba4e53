/*
 * Formats rows into one string per piece and writes the strings in piece order. Pieces of a batch
 * may be made in parallel, but the stream is touched only by the calling thread.
 */
#include "CsvWriter.h"

#include <algorithm>
#include <tbb/parallel_for.h>
#include <vector>

#include "ExactNumberText.h"

namespace {

/// Rows a piece holds, and pieces a batch: a batch of about 20 MB.
constexpr std::size_t ROWS_PER_PIECE = std::size_t(1) << 13;
// 64 pieces of 8192 rows make 524288 rows a batch.
constexpr std::size_t PIECES_PER_BATCH = 64;

} // namespace

void CsvWriter::appendField(std::string &text, const std::string &field) const {
  // The final zero ends the list, because find_first_of reads it as a C string.
  const char special[] = {separator_, '"', '\n', '\r', '\0'};
  if (field.find_first_of(special) == std::string::npos) {
    text += field;
    return;
  }
  text += '"';
  // With a comma as separator, a"b becomes "a""b".
  for (char c : field) {
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
}

void CsvWriter::appendRow(std::string &text, const LaidOutGraph &graph, vlt::node n) const {
  const vlt::Coord &p = graph.position(n);
  appendField(text, graph.document.nodeIds[n.id]);
  for (const float coordinate : {p.x(), p.y(), p.z()}) {
    text += separator_;
    text += floatText(coordinate);
  }
  text += '\n';
}

void CsvWriter::write(std::ostream &out, const LaidOutGraph &graph) const {
  out << "id" << separator_ << 'x' << separator_ << 'y' << separator_ << "z\n";
  const std::vector<vlt::node> &nodes = graph.document.graph.nodes();
  std::vector<std::string> pieces(PIECES_PER_BATCH);
  const std::size_t batchRows = ROWS_PER_PIECE * PIECES_PER_BATCH;
  // A failed stream ends the loop, so no further batch is formatted.
  for (std::size_t first = 0; first < nodes.size() && out; first += batchRows) {
    const std::size_t rows = std::min(batchRows, nodes.size() - first);
    // Rounded up: 20000 rows make 3 pieces, of 8192, 8192 and 3616 rows.
    const std::size_t count = (rows + ROWS_PER_PIECE - 1) / ROWS_PER_PIECE;
    const auto makePiece = [&](std::size_t piece) {
      // Each call changes only its own string, so the pieces need no lock.
      std::string &text = pieces[piece];
      text.clear();
      const std::size_t begin = first + piece * ROWS_PER_PIECE;
      for (std::size_t i = begin; i < std::min(begin + ROWS_PER_PIECE, first + rows); ++i)
        appendRow(text, graph, nodes[i]);
    };
    // One piece is made on the calling thread: a small table starts no thread.
    if (count == 1)
      makePiece(0);
    else
      tbb::parallel_for(std::size_t(0), count, makePiece);
    // By now every piece of the batch is complete; going by index restores the node order whatever
    // order the threads finished in.
    for (std::size_t piece = 0; piece < count; ++piece)
      out.write(pieces[piece].data(), static_cast<std::streamsize>(pieces[piece].size()));
  }
}
