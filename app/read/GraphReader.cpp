/*
 * Finds out how an input is packed and which format it has, then hands it to the matching reader.
 * readGraphFile opens the path and takes a format from its name, readGraph adds a gzip layer if
 * needed, readSniffed looks at the content when the format is still open, and readDecoded runs the
 * reader and turns its failures into a ReadError. Each of these returns false with error set on
 * failure. The document may then be partly filled, since nothing here resets it.
 */
#include "GraphReader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <stdexcept>
#include <utility>

#include "AsciiCase.h"
#include "DotReader.h"
#include "EdgeListReader.h"
#include "FormatSniffer.h"
#include "GexfReader.h"
#include "GmlReader.h"
#include "GraphMLReader.h"
#include "GraphToolReader.h"
#include "GzipStreamBuffer.h"
#include "JsonGraphReader.h"
#include "MatrixMarketReader.h"
#include "PajekReader.h"
#include "ReadFailure.h"
#include "ReplayStreamBuffer.h"

// Gives "g.gml:3:7: message". A line or column of 0 is left out, and without a line the column is
// dropped too: "g.gml: message".
std::string ReadError::toString() const {
  std::string text = file;
  if (line > 0) {
    text += ':' + std::to_string(line);
    if (column > 0) text += ':' + std::to_string(column);
  }
  if (!text.empty()) text += ": ";
  return text + message;
}

namespace {

// Names are lower case, as the lookup lowers its input first. The array size must match the list:
// a spare entry would have an empty name, which a path ending in a dot would match.
constexpr std::array<std::pair<std::string_view, InputFormat>, 15> formatNames{{
    {"graphml", InputFormat::GraphML},
    {"gml", InputFormat::GML},
    {"dot", InputFormat::DOT},
    {"gv", InputFormat::DOT},
    {"edges", InputFormat::EdgeList},
    {"edgelist", InputFormat::EdgeList},
    {"txt", InputFormat::EdgeList},
    {"tsv", InputFormat::EdgeList},
    {"csv", InputFormat::EdgeList},
    {"mtx", InputFormat::MatrixMarket},
    {"json", InputFormat::JSON},
    {"net", InputFormat::Pajek},
    {"pajek", InputFormat::Pajek},
    {"gexf", InputFormat::GEXF},
    {"gt", InputFormat::GraphTool},
}};

void readFormat(std::istream &in, InputFormat format, GraphDocument &document,
                ReadProgress *progress) {
  // Without a default case, compilers that check enum switches can point out a format not handled
  // here; the throw below catches values outside the enum.
  switch (format) {
  case InputFormat::GraphML: GraphMLReader(in).read(document); return;
  case InputFormat::GML: GmlReader(in).read(document); return;
  case InputFormat::DOT: DotReader(in).read(document); return;
  case InputFormat::EdgeList: EdgeListReader(in, progress).read(document); return;
  case InputFormat::MatrixMarket: MatrixMarketReader(in).read(document); return;
  case InputFormat::JSON: JsonGraphReader(in).read(document); return;
  case InputFormat::Pajek: PajekReader(in).read(document); return;
  case InputFormat::GEXF: GexfReader(in).read(document); return;
  case InputFormat::GraphTool: GraphToolReader(in, progress).read(document); return;
  }
  throw ReadFailure(0, 0, "unknown input format");
}

} // namespace

std::optional<InputFormat> inputFormatFromName(std::string_view nameOrExtension) {
  // "graph.gv", ".gv" and "gv" all name the extension after the last dot.
  constexpr std::string_view gz = ".gz";
  // "Graph.GML.GZ" loses its ".GZ" and then gives "gml". A bare ".gz" is not longer than the
  // suffix, stays whole and matches nothing.
  if (nameOrExtension.size() > gz.size() &&
      lowered(nameOrExtension.substr(nameOrExtension.size() - gz.size())) == gz)
    nameOrExtension.remove_suffix(gz.size());
  // The last dot may belong to a folder: "a.b/graph" leaves "b/graph", which is no format name, so
  // the result is empty.
  const std::size_t dot = nameOrExtension.rfind('.');
  if (dot != std::string_view::npos) nameOrExtension.remove_prefix(dot + 1);
  const std::string lower = lowered(nameOrExtension);
  for (const auto &[name, format] : formatNames)
    if (name == lower) return format;
  return std::nullopt;
}

std::string inputFormatNames() {
  std::string names;
  for (const auto &entry : formatNames) {
    if (!names.empty()) names += ", ";
    names += entry.first;
  }
  return names;
}

namespace {

// Reports failures through error instead of letting these exceptions out; other exception types
// still pass through.
bool readDecoded(std::istream &in, InputFormat format, const std::string &fileLabel,
                 GraphDocument &document, ReadError &error, ReadProgress *progress) {
  try {
    readFormat(in, format, document, progress);
    return true;
  } catch (const ReadFailure &failure) {
    error = failure.error();
  } catch (const std::bad_alloc &) {
    // Unwinding has already destroyed the reader, which frees its own buffers before the message
    // is built. The count is the number of nodes stored up to the failure.
    error = ReadError{};
    error.message =
        "not enough memory for " + std::to_string(document.graph.nodeCount()) + " nodes";
  } catch (const std::length_error &) {
    // Containers throw length_error instead of bad_alloc when asked for more than their
    // max_size(), so it is reported in the same way.
    error = ReadError{};
    error.message =
        "not enough memory for " + std::to_string(document.graph.nodeCount()) + " nodes";
  }
  error.file = fileLabel;
  return false;
}

/// Reads `in` in `format`, or in the format its first bytes show.
bool readSniffed(std::istream &in, std::optional<InputFormat> format, const std::string &fileLabel,
                 GraphDocument &document, ReadError &error, ReadProgress *progress) {
  if (format) return readDecoded(in, *format, fileLabel, document, error, progress);
  // Reads up to SNIFFED_BYTES; a shorter input sets eofbit and failbit, and gcount() tells how
  // much of the buffer is real.
  std::string head(SNIFFED_BYTES, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  format = formatFromContent(head);
  if (!format) {
    error = ReadError{
        fileLabel, 0, 0,
        std::string(fileLabel == "-" ? "the format of standard input"
                                     : "unknown input format: the file name ends "
                                       "in none of the format names and the format") +
            " cannot be told from its content: give --from, one of: " + inputFormatNames()};
    return false;
  }
  in.clear(in.rdstate() & std::ios::badbit); // the end of a short input is no error
  // The sniffed bytes are already consumed from `in`, so they are replayed before the rest; a
  // reader on `in` itself would miss the start.
  ReplayStreamBuffer replay(in, std::move(head));
  std::istream whole(&replay);
  return readDecoded(whole, *format, fileLabel, document, error, progress);
}

} // namespace

bool readGraph(std::istream &in, std::optional<InputFormat> format, const std::string &fileLabel,
               GraphDocument &document, ReadError &error, ReadProgress *progress) {
  // A gzip stream starts with the bytes 1F 8B. The first is taken and the second only peeked at,
  // so at most one byte has to go back, which also works on input that cannot seek.
  if (in.peek() == 0x1F) {
    const int first = in.get();
    if (GzipStreamBuffer::isGzipMagic(first, in.peek())) {
      // The first byte is already consumed, so it is handed to the buffer along with the stream.
      // Sniffing then sees the inflated bytes.
      GzipStreamBuffer buffer(in, std::string(1, static_cast<char>(first)));
      std::istream inflated(&buffer);
      const bool read = readSniffed(inflated, format, fileLabel, document, error, progress);
      // A broken or oversized archive is the error, even if its readable
      // part parsed: it is not the whole file.
      if (buffer.error().empty()) return read;
      error = ReadError{fileLabel, 0, 0, buffer.error()};
      return false;
    }
    // Not gzip after all: the reader must see the 1F again. unget() clears eofbit first, so this
    // also works when the peek hit the end.
    if (!in.unget()) {
      error = ReadError{fileLabel, 0, 0, "the input could not be read"};
      return false;
    }
  }
  return readSniffed(in, format, fileLabel, document, error, progress);
}

bool readGraphFile(const std::string &path, std::optional<InputFormat> format,
                   GraphDocument &document, ReadError &error, ReadProgress *progress) {
  std::error_code ec;
  // Checked first because on some systems a folder opens like a file and fails only when read.
  // With ec the call does not throw, and a missing path goes on to the open below.
  if (path != "-" && std::filesystem::is_directory(path, ec)) {
    error = ReadError{path, 0, 0, "is a folder, not a graph file"};
    return false;
  }
  // A format given by the caller wins over the name; if the name tells nothing either, the content
  // decides later.
  if (!format && path != "-") format = inputFormatFromName(path);
  if (path == "-") return readGraph(std::cin, format, "-", document, error, progress);
  // Binary mode keeps Windows from translating line ends, which would damage compressed input.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = ReadError{path, 0, 0, std::string("cannot open the file: ") + std::strerror(errno)};
    return false;
  }
  return readGraph(in, format, path, document, error, progress);
}
