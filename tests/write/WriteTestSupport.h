#pragma once
// Shared fixtures of the writer tests: a small document with awkward names
// and values, layouts with awkward floats, a write read back.
#include <filesystem>
#include <memory>
#include <string>
#include <velto/LayoutProperty.h>

#include "GraphDocument.h"
#include "GraphWriter.h"
#include "PositionTable.h"
#include "ScratchFolder.h"

namespace writetest {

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

/// Writes and returns the file's text; fails the test on error.
std::string writeAndRead(const std::filesystem::path &path, OutputFormat format,
                         const GraphDocument &document, const vlt::LayoutProperty &layout,
                         bool is3D, const DrawOptions &options = {});

} // namespace writetest
