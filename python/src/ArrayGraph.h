#pragma once
// A graph and its per-element values as the flat arrays that cross from
// Python: no Python object per node or edge reaches the C++ side.
#include <cstdint>
#include <string>
#include <vector>

/// Copies of the caller's arrays, taken while the caller's thread could not
/// change them: what is checked is what the layout uses, however the
/// caller's arrays change afterwards. Every array is empty or has the size given.
struct ArrayGraph {
  std::uint32_t nodeCount = 0;
  std::vector<std::uint32_t> edgeEnds; ///< source, target of each edge, in order
  std::vector<double> weights;         ///< one per edge, or empty
  std::vector<std::uint8_t> pinned;    ///< one per node (nonzero: keeps its place), or empty
  std::vector<double> initial;         ///< x, y, z of each node, or empty
  std::vector<double> radii;           ///< a disc's radius per node, or empty
  /// Per node its box's half-width, half-height and the x, y offset of its
  /// centre from the node, or empty.
  std::vector<double> boxes;

  std::size_t edgeCount() const { return edgeEnds.size() / 2; }
  /// Checks sizes, node ids and finite values; false with a one-line `error`
  /// naming the first element at fault by its position in the arrays.
  bool check(std::string &error) const;
};
