#include "NodeLookup.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <functional>
#include <new>
#include <stdexcept>
#include <tbb/parallel_for.h>

namespace {

std::uint64_t hashOf(std::string_view id) { return std::hash<std::string_view>()(id); }

/// mapIntegers cuts its ends into chunks of this many; any cut gives the same nodes.
constexpr std::size_t CHUNK = std::size_t(1) << 16;

/// Runs body(begin, end, chunk) on every chunk of `count` items, on the threads of `arena`.
template <typename Body> void eachChunk(tbb::task_arena &arena, std::size_t count, Body &&body) {
  const std::size_t chunks = (count + CHUNK - 1) / CHUNK;
  arena.execute([&] {
    tbb::parallel_for(std::size_t(0), chunks, [&](std::size_t chunk) {
      body(chunk * CHUNK, std::min(count, (chunk + 1) * CHUNK), chunk);
    });
  });
}

} // namespace

bool NodeLookup::integerId(std::string_view id, std::uint32_t &value) {
  if (id.empty() || id.size() > 9 || (id[0] == '0' && id.size() > 1)) return false;
  std::uint32_t result = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<std::uint32_t>(c - '0');
  }
  value = result;
  return true;
}

std::size_t NodeLookup::denseLimit() const {
  // Values may run a little ahead of the node count (ids starting at 1, or
  // gaps); far beyond it the dense table would waste memory.
  return std::max(
      {std::size_t(1) << 20, 4 * std::size_t(document_.graph.nodeCount()), denseValues_});
}

vlt::node NodeLookup::find(std::string_view id) const {
  std::uint32_t value = 0;
  if (integerId(id, value) && value < dense_.size() && dense_[value] != vlt::INVALID_ID)
    return vlt::node(dense_[value]);
  return findHashed(id);
}

vlt::node NodeLookup::findInteger(std::uint32_t value) const {
  if (value < dense_.size() && dense_[value] != vlt::INVALID_ID) return vlt::node(dense_[value]);
  if (table_.empty()) return vlt::node();
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  return findHashed(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

vlt::node NodeLookup::findHashed(std::string_view id) const {
  // An integer that was beyond the dense table when its node was made is
  // here, so integers that miss the dense table look here too.
  if (table_.empty()) return vlt::node();
  const std::uint64_t hash = hashOf(id);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot &slot = table_[i];
    if (slot.node == vlt::INVALID_ID) return vlt::node();
    if (slot.tag == tag && document_.nodeIds[slot.node] == id) return vlt::node(slot.node);
  }
}

vlt::node NodeLookup::add(std::string_view id) {
  std::uint32_t value = 0;
  const bool dense = integerId(id, value) && value < denseLimit();
  if (dense) growDense(value);
  if (!dense && 2 * (tableCount_ + 1) > table_.size()) growTable();
  const vlt::node created = document_.addNewNode(id);
  if (dense) {
    setDense(value, created.id);
    return created;
  }
  const std::uint64_t hash = hashOf(id);
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hash & mask;
  while (table_[i].node != vlt::INVALID_ID) i = (i + 1) & mask;
  table_[i] = Slot{static_cast<std::uint32_t>(hash >> 32), created.id};
  ++tableCount_;
  return created;
}

void NodeLookup::growDense(std::uint32_t value) {
  if (value < dense_.size()) return;
  dense_.resize(
      std::max<std::size_t>(std::size_t{value} + 1, std::min(2 * dense_.size(), denseLimit())),
      vlt::INVALID_ID);
  named_.resize((dense_.size() + 63) / 64, 0);
}

void NodeLookup::growTable() {
  std::vector<Slot> old(std::max<std::size_t>(1024, 2 * table_.size()));
  old.swap(table_);
  const std::size_t mask = table_.size() - 1;
  for (const Slot &slot : old) {
    if (slot.node == vlt::INVALID_ID) continue;
    std::size_t i = hashOf(document_.nodeIds[slot.node]) & mask;
    while (table_[i].node != vlt::INVALID_ID) i = (i + 1) & mask;
    table_[i] = slot;
  }
}

// Two passes over the ends on every thread around one on a single thread:
// the ends whose values have no node yet are picked out (with the largest
// value, which must suit the dense table); the picked ends then make their
// nodes in file order, on one thread, which costs little as few ends name a
// node that no earlier block named; and every end takes its node's id while
// the new nodes get their identifiers.
bool NodeLookup::mapIntegers(std::span<const std::uint32_t> values,
                             std::span<std::pair<vlt::node, vlt::node>> edges,
                             std::uint64_t maxNodes, tbb::task_arena &arena) {
  const std::size_t chunks = (values.size() + CHUNK - 1) / CHUNK;
  std::vector<std::uint32_t> largest(chunks, 0);
  std::vector<std::vector<std::uint32_t>> picked(chunks);
  eachChunk(arena, values.size(), [&](std::size_t begin, std::size_t end, std::size_t chunk) {
    std::uint32_t most = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint32_t value = values[i];
      most = std::max(most, value);
      if (!isNamed(value)) picked[chunk].push_back(value);
    }
    largest[chunk] = most;
  });
  const std::uint64_t existing = document_.graph.nodeCount();
  std::size_t pickedCount = 0;
  for (const std::vector<std::uint32_t> &chunkValues : picked) pickedCount += chunkValues.size();
  const std::uint32_t most = chunks ? *std::max_element(largest.begin(), largest.end()) : 0;
  if (!table_.empty() || most >= denseLimit() || existing + pickedCount > maxNodes) return false;
  growDense(most);
  // Room for every node the values up to the largest may make, at once: in
  // most files the first block names nodes all over, and the identifiers
  // of all the nodes then move no more as they grow.
  if (const std::size_t room = document_.nodeIds.capacity(); most >= room) {
    try {
      document_.reserveNodes(std::max<std::size_t>(std::size_t{most} + 1, 2 * room) - existing);
    } catch (const std::bad_alloc &) {
      // Only room ahead: the nodes will find their room as they come, if at all.
    } catch (const std::length_error &) {
    }
  }
  std::vector<std::uint32_t> made; // the values of the new nodes, in order
  for (const std::vector<std::uint32_t> &chunkValues : picked)
    for (const std::uint32_t value : chunkValues)
      if (!isNamed(value)) {
        setDense(value, static_cast<std::uint32_t>(existing + made.size()));
        made.push_back(value);
      }
  const vlt::node first = document_.addNewNodes(made.size());
  // One pass for both: the edges' chunks first, then the new nodes'.
  const std::size_t edgeChunks = (edges.size() + CHUNK - 1) / CHUNK;
  const std::size_t idChunks = (made.size() + CHUNK - 1) / CHUNK;
  arena.execute([&] {
    tbb::parallel_for(std::size_t(0), edgeChunks + idChunks, [&](std::size_t chunk) {
      if (chunk < edgeChunks) {
        for (std::size_t e = chunk * CHUNK; e < std::min(edges.size(), (chunk + 1) * CHUNK); ++e)
          edges[e] = {vlt::node(dense_[values[2 * e]]), vlt::node(dense_[values[2 * e + 1]])};
        return;
      }
      const std::size_t begin = (chunk - edgeChunks) * CHUNK;
      char digits[16];
      for (std::size_t k = begin; k < std::min(made.size(), begin + CHUNK); ++k) {
        auto [last, ec] = std::to_chars(digits, digits + sizeof digits, made[k]);
        document_.nodeIds[first.id + k].assign(digits, last);
      }
    });
  });
  return true;
}
