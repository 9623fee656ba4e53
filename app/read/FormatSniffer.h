#pragma once
// Telling a graph format from the first bytes of a file, for input whose
// name does not tell it (standard input, an unknown extension).
#include <cstddef>
#include <optional>
#include <string_view>

#include "GraphReader.h"

/// How many bytes of the start of an input formatFromContent looks at.
inline constexpr std::size_t SNIFFED_BYTES = 16384;

/// The format whose start `head` (the first bytes of a decompressed input)
/// plainly has: graph-tool's magic bytes, XML whose root is graphml or gexf, JSON, a Matrix Market
/// banner, a Pajek section, GML's `graph [` (or its Creator/Version lead),
/// DOT's `[strict] graph|digraph ... {`; else an edge list when every
/// complete line of `head` that is neither blank nor a comment has at least
/// two fields. nullopt when nothing fits. Linear in `head`.
std::optional<InputFormat> formatFromContent(std::string_view head);
