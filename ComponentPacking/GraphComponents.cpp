#include "GraphComponents.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace packing {

namespace {

// Nodes or edges handled by one task: a small graph is handled on the
// calling thread alone, waking no worker threads.
constexpr unsigned itemsPerTask = 1 << 15;

// A forest of parents joined from several threads at once. A node's parent
// only ever moves to a smaller id, so the forest stays acyclic and every
// root is the smallest member of its tree, whatever the order of the joins.
class ConcurrentForest {
public:
  explicit ConcurrentForest(unsigned n) : parent_(std::make_unique<std::atomic<unsigned>[]>(n)) {
    tbb::parallel_for(tbb::blocked_range<unsigned>(0, n, itemsPerTask),
                      [&](const tbb::blocked_range<unsigned> &r) {
                        for (unsigned v = r.begin(); v < r.end(); ++v)
                          parent_[v].store(v, std::memory_order_relaxed);
                      });
  }

  // Halves the path on the way: a parent replaced by its grandparent is
  // still an ancestor, so a lost race only leaves a longer path.
  unsigned root(unsigned v) {
    for (;;) {
      unsigned up = parent_[v].load(std::memory_order_relaxed);
      if (up == v) return v;
      const unsigned upper = parent_[up].load(std::memory_order_relaxed);
      if (upper != up) parent_[v].compare_exchange_weak(up, upper, std::memory_order_relaxed);
      v = upper;
    }
  }

  // Hangs the larger root under the smaller; retries when another thread
  // hung the larger one elsewhere first.
  void join(unsigned a, unsigned b) {
    for (;;) {
      a = root(a);
      b = root(b);
      if (a == b) return;
      if (a < b) std::swap(a, b);
      unsigned expected = a;
      if (parent_[a].compare_exchange_strong(expected, b, std::memory_order_relaxed)) return;
    }
  }

private:
  std::unique_ptr<std::atomic<unsigned>[]> parent_;
};

} // namespace

GraphComponents::GraphComponents(const vlt::Graph &graph) {
  const unsigned n = graph.nodeCount();
  ConcurrentForest forest(n);
  const auto &ends = graph.allEdgeEnds();
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, ends.size(), itemsPerTask),
                    [&](const tbb::blocked_range<std::size_t> &r) {
                      for (std::size_t e = r.begin(); e < r.end(); ++e)
                        forest.join(ends[e].first.id, ends[e].second.id);
                    });
  // Every node's root, the smallest member of its component.
  componentOf_.resize(n);
  tbb::parallel_for(tbb::blocked_range<unsigned>(0, n, itemsPerTask),
                    [&](const tbb::blocked_range<unsigned> &r) {
                      for (unsigned v = r.begin(); v < r.end(); ++v)
                        componentOf_[v] = forest.root(v);
                    });
  // Roots in id order give the component numbers; members go to their
  // component's run in id order.
  std::vector<unsigned> sizes;
  for (unsigned v = 0; v < n; ++v) {
    const unsigned root = componentOf_[v];
    if (root == v) {
      componentOf_[v] = static_cast<unsigned>(sizes.size());
      sizes.push_back(0);
    } else {
      componentOf_[v] = componentOf_[root];
    }
    ++sizes[componentOf_[v]];
  }
  firstMember_.assign(sizes.size() + 1, 0);
  for (std::size_t c = 0; c < sizes.size(); ++c) firstMember_[c + 1] = firstMember_[c] + sizes[c];
  members_.resize(n);
  std::vector<unsigned> next(firstMember_.begin(), firstMember_.end() - 1);
  for (unsigned v = 0; v < n; ++v) members_[next[componentOf_[v]]++] = v;
}

} // namespace packing
