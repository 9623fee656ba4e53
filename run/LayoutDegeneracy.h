#pragma once
// Layouts that ran to their end but show nothing: nodes heaped on a few
// points, or coordinates so large that floats no longer resolve them.
#include <string>
#include <vector>
#include <velto/Graph.h>
#include <velto/LayoutProperty.h>

/// One line per way in which the positions of `layout` (x, y and, when
/// `is3D`, z) are degenerate: at least a tenth of the nodes (and two or more)
/// share their exact position with another node; coordinates beyond 1.8e19,
/// where a squared distance overflows a float; or a median edge shorter than
/// a thousand float steps at the largest coordinate, where rounding shows.
/// `collapseCause`, when not empty, says why nodes may share a point.
/// O(n + m) expected time.
std::vector<std::string> degeneracyWarnings(const vlt::Graph &graph,
                                            const vlt::LayoutProperty &layout, bool is3D,
                                            const std::string &collapseCause);
