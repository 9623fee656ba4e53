#pragma once
// The nodes "1" .. "N" of formats that number their vertices (Matrix Market,
// Pajek), or "0" .. "N-1" (graph-tool).
#include <cstdint>

#include "GraphDocument.h"

/// Adds the nodes "first" .. "first + count - 1" to an empty document, in that order. A count
/// beyond what the memory left can hold (at the measured cost of a node) is refused
/// before anything is allocated; throws ReadFailure "not enough memory".
void makeNumberedNodes(GraphDocument &document, std::uint64_t count, std::uint64_t first = 1);
