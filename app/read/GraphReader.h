#pragma once
// Reading graph files into a GraphDocument, with errors that name the place.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "GraphDocument.h"

class ReadProgress;

/// The input formats velto-layout reads.
enum class InputFormat { GraphML, GML, DOT, EdgeList, MatrixMarket, JSON, Pajek, GEXF, GraphTool };

/// Where and why a read failed; line and column are 1-based, 0 when unknown.
struct ReadError {
  std::string file;
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
  /// "file:line:column: message", leaving out the parts that are unknown.
  std::string toString() const;
};

/// The format for a file name's extension (".graphml", ".gv", ...) or for a
/// format name given by the user ("graphml", "dot", "edges", "mtx", ...). A
/// final ".gz" is passed over: "g.graphml.gz" is GraphML.
std::optional<InputFormat> inputFormatFromName(std::string_view nameOrExtension);
/// The format names a user may give, for help and error texts.
std::string inputFormatNames();

/// Reads a whole graph from `in`; `fileLabel` names the source in errors
/// ("-" for standard input). Input that starts as gzip does is decompressed
/// first, whatever the format; without a format, the decompressed start of
/// the input tells it (formatFromContent). On failure returns false, fills
/// `error` and leaves `document` in an unspecified but destructible state.
/// The readers of large inputs (edge lists, graph-tool's binary format) tell
/// `progress`, when given, how many bytes they have taken.
bool readGraph(std::istream &in, std::optional<InputFormat> format, const std::string &fileLabel,
               GraphDocument &document, ReadError &error, ReadProgress *progress = nullptr);
/// Opens and reads `path`; the format is the one given, else the one its
/// extension names, else the one its content shows.
bool readGraphFile(const std::string &path, std::optional<InputFormat> format,
                   GraphDocument &document, ReadError &error, ReadProgress *progress = nullptr);
