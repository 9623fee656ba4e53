#pragma once
// Element handles: one 32-bit id each, all bits set meaning "no element".
#include <cstdint>
#include <functional>

namespace vlt {

inline constexpr std::uint32_t INVALID_ID = UINT32_MAX;

/// A node of a Graph: ids are 0, 1, 2, ... in creation order.
struct node {
  std::uint32_t id = INVALID_ID;
  constexpr node() = default;
  constexpr explicit node(std::uint32_t i) : id(i) {}
  constexpr bool isValid() const { return id != INVALID_ID; }
  friend constexpr bool operator==(node a, node b) = default;
  friend constexpr auto operator<=>(node a, node b) = default;
};

/// An edge of a Graph: ids are 0, 1, 2, ... in creation order.
struct edge {
  std::uint32_t id = INVALID_ID;
  constexpr edge() = default;
  constexpr explicit edge(std::uint32_t i) : id(i) {}
  constexpr bool isValid() const { return id != INVALID_ID; }
  friend constexpr bool operator==(edge a, edge b) = default;
  friend constexpr auto operator<=>(edge a, edge b) = default;
};

} // namespace vlt

template <> struct std::hash<vlt::node> {
  std::size_t operator()(vlt::node n) const noexcept { return n.id; }
};
template <> struct std::hash<vlt::edge> {
  std::size_t operator()(vlt::edge e) const noexcept { return e.id; }
};
