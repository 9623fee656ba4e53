#pragma once
// Shared fixtures of the writer tests: a small document with awkward names
// and values, layouts with awkward floats, a scratch folder, file reading.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <velto/LayoutProperty.h>

#include "GraphDocument.h"
#include "GraphWriter.h"

namespace writetest {

/// A fresh folder under the system's temporary folder, removed with its contents.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  std::filesystem::path path(const std::string &name) const { return folder_ / name; }
  /// Names of every entry in the folder, sorted.
  std::vector<std::string> entries() const;

private:
  std::filesystem::path folder_;
};

/// Four nodes whose ids need quoting in some format, numeric and text
/// attributes on nodes and edges, and graph data with a line break.
std::unique_ptr<GraphDocument> awkwardDocument();
/// A layout of `document` whose floats are hard to print exactly.
std::unique_ptr<vlt::LayoutProperty> awkwardLayout(GraphDocument &document);
/// The football graph (115 nodes, 613 edges, node attributes label and value),
/// built from the GraphML file with pugixml; null when the file is missing.
std::unique_ptr<GraphDocument> footballDocument();
/// Uniform random positions in [0, 1000)^2 from a fixed seed.
std::unique_ptr<vlt::LayoutProperty> randomLayout(GraphDocument &document, unsigned seed);

std::string readFile(const std::filesystem::path &path);
/// Writes and returns the file's text; fails the test on error.
std::string writeAndRead(const std::filesystem::path &path, OutputFormat format,
                         const GraphDocument &document, const vlt::LayoutProperty &layout,
                         bool is3D, const DrawOptions &options = {});

/// Node positions as a format lists them, in file order, with the file's ids.
struct ReadBack {
  std::vector<std::string> ids;
  std::vector<vlt::Coord> positions;
};
/// The whole of `text` as a float (subnormals included); fails the test otherwise.
float parseFloat(const std::string &text);
ReadBack readCsv(const std::string &text, char separator);

} // namespace writetest
