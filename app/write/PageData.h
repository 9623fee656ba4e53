#pragma once
// The graph as the HTML view reads it, compact enough for a million edges.
#include <nlohmann/json.hpp>

#include "GraphWriter.h"
#include "LaidOutGraph.h"

/// The page's data as JSON: ids as strings; positions (x, y as float32) and
/// edge ends (8, 16 or 32 bits each, the fewest that hold every node index)
/// as little-endian typed arrays in base64; every node attribute as a column
/// of its distinct values plus one code per node (0: no value); node colours
/// as a palette plus one byte per node; node sizes as float32 radii relative
/// to the pictures' base radius (NodeSizes, so the page sizes nodes as the
/// pictures do); and the layout report. A 3D layout is
/// shown as its projection on x and y, as in the pictures. About
/// 8 bytes per node plus the ids and attributes, and 5 to 11 per edge.
class PageData {
public:
  static nlohmann::ordered_json build(const LaidOutGraph &graph, const DrawOptions &options,
                                      const PageOptions &page);
};
