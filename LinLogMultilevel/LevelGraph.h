#pragma once
// One level of the multilevel hierarchy: a weighted graph in flat arrays.
#include <cstdint>
#include <vector>
#include <velto/BooleanProperty.h>
#include <velto/Graph.h>

#include <LinLogModel/LinLogWeights.h>

#include "UninitialisedAllocator.h"

namespace linlog {

/// A weighted undirected graph in compressed rows: node i's neighbours are
/// neighbour[offset[i] .. offset[i + 1]), each with its edge weight, sorted
/// by neighbour id, parallel edges summed and self-loops left out (at one
/// spot they neither pull nor change the sums a layout is judged by).
/// `fixed` nodes never move and are never merged. Edge weights are floats,
/// as positions are: the coarse levels of a graph hold several times its
/// arcs, and a weight's rounding (a relative 6e-8; sums of whole weights,
/// such as the default ones, stay exact up to 2^24) moves a minimum by less
/// than a float position shows. O(n + m) memory: 8 bytes an arc.
struct LevelGraph {
  std::vector<std::uint64_t> offset{0};
  RawVector<std::uint32_t> neighbour;
  RawVector<float> edgeWeight;
  std::vector<double> nodeWeight;
  std::vector<std::uint8_t> fixed;

  std::uint32_t nodeCount() const { return static_cast<std::uint32_t>(nodeWeight.size()); }
  std::uint64_t arcCount() const { return neighbour.size(); }
  std::uint32_t degree(std::uint32_t u) const {
    return static_cast<std::uint32_t>(offset[u + 1] - offset[u]);
  }

  /// The finest level of `graph` with its LinLog weights. A node is fixed
  /// when `skip` marks it, and when neither it nor any of its edges weighs
  /// anything (an isolated node: no force acts on it).
  static LevelGraph fromGraph(const vlt::Graph &graph, const LinLogWeights &weights,
                              const vlt::BooleanProperty *skip);

  /// An arc of a row being built.
  struct Arc {
    std::uint32_t target;
    float weight;
  };
  /// Sets the rows from arcs grouped by row (row i is arcs[rowStart[i] ..
  /// rowStart[i + 1])), listed from both ends: sorts each row, sums parallel
  /// arcs and drops self-loops of row `i` (target i). Parallel over rows;
  /// `arcs` is reordered.
  void setRows(const std::vector<std::uint64_t> &rowStart, RawVector<Arc> &arcs);
};

} // namespace linlog
