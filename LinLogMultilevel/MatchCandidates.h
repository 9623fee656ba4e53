#pragma once
// The heavy-edge matching's partners in the order it tries them, ranked in parallel.
#include <cstdint>
#include <vector>

#include "LevelGraph.h"
#include "UninitialisedAllocator.h"

namespace linlog {

/// For every node, before the matching starts, its heaviest free
/// neighbours by the relative edge weight w_uv / (W_u W_v), heaviest
/// first, equal ones by id, found in parallel. Nodes are only ever taken
/// during the matching, so the first of a node's list still free at its
/// turn is its heaviest free neighbour then: the serial walk of the
/// matching reads the lists one after the other, in its own order, and a
/// byte a candidate, where a scan of a row would fetch every neighbour's
/// weight from anywhere in memory. A list holds `kept` neighbours at most;
/// a node whose list was all taken with more free neighbours beyond it, or
/// whose row has a score that is not a number (which ranks nothing), is
/// left to a scan of its row. O(m) time; 4 bytes a listed neighbour and 10
/// a node, freed before the coarse level's arcs (8 bytes a fine arc) are made.
class MatchCandidates {
public:
  static constexpr std::uint32_t none = UINT32_MAX;
  /// The answer of firstFree for a node whose row must be scanned.
  static constexpr std::uint32_t unknown = UINT32_MAX - 1;

  /// The lists of the nodes `order` names, by their place in it; `taken`
  /// marks the nodes that are fixed or in a cluster already.
  MatchCandidates(const LevelGraph &level, const std::vector<std::uint32_t> &order,
                  const std::vector<std::uint8_t> &taken);

  /// The heaviest neighbour not `taken` of the i-th node of the order:
  /// `none` if there is none, `unknown` if its list cannot tell.
  std::uint32_t firstFree(std::uint32_t i, const std::vector<std::uint8_t> &taken) const {
    const std::uint32_t *listed = ranked_.data() + start_[i];
    for (unsigned k = 0; k < length_[i]; ++k)
      if (!taken[listed[k]]) return listed[k];
    return complete_[i] ? none : unknown;
  }

private:
  /// The longest list: rows of dense coarse levels run to thousands of
  /// arcs, and few of their nodes find this many neighbours taken.
  static constexpr std::uint32_t kept = 32;
  void rank(const LevelGraph &level, std::uint32_t u, std::uint32_t i,
            const std::vector<std::uint8_t> &taken);

  /// The i-th node's list is ranked_[start_[i] .. start_[i] + length_[i]).
  std::vector<std::uint64_t> start_;
  std::vector<std::uint8_t> length_;
  /// complete_[i]: the list holds every free neighbour of the i-th node.
  std::vector<std::uint8_t> complete_;
  RawVector<std::uint32_t> ranked_;
};

} // namespace linlog
