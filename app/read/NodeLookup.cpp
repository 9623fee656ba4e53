#include "NodeLookup.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace {

std::uint64_t hashOf(std::string_view id) { return std::hash<std::string_view>()(id); }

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
  if (dense && value >= dense_.size())
    dense_.resize(std::max<std::size_t>(value + 1, std::min(2 * dense_.size(), denseLimit())),
                  vlt::INVALID_ID);
  if (!dense && 2 * (tableCount_ + 1) > table_.size()) growTable();
  const vlt::node created = document_.addNewNode(id);
  if (dense) {
    dense_[value] = created.id;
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
