#pragma once
// Fast identifier-to-node lookups for readers that look up every edge end.
#include <cstdint>
#include <span>
#include <string_view>
#include <tbb/task_arena.h>
#include <utility>
#include <vector>

#include "GraphDocument.h"

/// Finds and makes the nodes of a document by identifier, several times
/// faster than the document's own index on large files. Identifiers that are
/// plain decimal integers ("0", "17", not "017") map through a dense table
/// indexed by their value; others through an open-addressing table of 32-bit
/// hash tags and node ids, compared against the document's nodeIds. Both take
/// one or two cache misses per lookup where a node-based hash map takes three
/// or more, and the dense table can be prefetched. Every node of the document
/// must be made through this object.
class NodeLookup {
public:
  /// Integer identifiers below `denseValues` always use the dense table (a
  /// reader that knows its input's size may allow values that the nodes made
  /// so far would not yet justify).
  explicit NodeLookup(GraphDocument &document, std::size_t denseValues = 0)
      : document_(document), denseValues_(denseValues) {}

  /// True if `id` is a plain decimal integer below 10^9; gives its value.
  static bool integerId(std::string_view id, std::uint32_t &value);
  /// The node with this identifier, or the invalid node.
  vlt::node find(std::string_view id) const;
  /// find() for the identifier that is the decimal text of `value`.
  vlt::node findInteger(std::uint32_t value) const;
  /// Starts loading the memory that findInteger(value) will read.
  void prefetch(std::uint32_t value) const {
    if (value < dense_.size()) __builtin_prefetch(&dense_[value]);
  }
  /// Makes a node that find() did not find.
  vlt::node add(std::string_view id);
  /// Finds the nodes of `edges`, whose ends `values` holds, two an edge,
  /// as plain decimal integer identifiers in file order, and makes the nodes
  /// not seen yet in the order that their first ends come in: what
  /// findInteger() and add() give one end at a time, on the threads of
  /// `arena`. False, with no node made, when a value is beyond what the
  /// dense table may hold, when nodes are already hashed or when the nodes
  /// could exceed `maxNodes`: the caller then goes one end at a time, and
  /// meets the case where it arises.
  bool mapIntegers(std::span<const std::uint32_t> values,
                   std::span<std::pair<vlt::node, vlt::node>> edges, std::uint64_t maxNodes,
                   tbb::task_arena &arena);

private:
  vlt::node findHashed(std::string_view id) const;
  std::size_t denseLimit() const;
  void growTable();

  GraphDocument &document_;
  std::size_t denseValues_;
  /// Makes the dense table hold `value`, growing it geometrically.
  void growDense(std::uint32_t value);
  /// Gives `value` its node in the dense table.
  void setDense(std::uint32_t value, std::uint32_t node) {
    dense_[value] = node;
    named_[value / 64] |= std::uint64_t{1} << (value % 64);
  }
  /// Whether `value` has a node in the dense table: a bit read where the
  /// table itself would be a cache miss.
  bool isNamed(std::uint32_t value) const {
    return value / 64 < named_.size() && (named_[value / 64] >> (value % 64) & 1) != 0;
  }

  std::vector<std::uint32_t> dense_; // node id by integer value
  std::vector<std::uint64_t> named_; // a bit for each value of the dense table
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t node = vlt::INVALID_ID;
  };
  std::vector<Slot> table_; // power-of-two size, at most half full
  std::size_t tableCount_ = 0;
};
