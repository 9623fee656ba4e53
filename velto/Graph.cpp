#include <velto/Graph.h>
#include <velto/PropertyInterface.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <velto/Algorithm.h>
#include <velto/PluginContext.h>
#include <velto/PluginLister.h>
#include <velto/SimplePluginProgress.h>

namespace vlt {

namespace {

// Iterates a contiguous array of handles that the graph keeps alive.
template <typename T> class SpanIterator : public Iterator<T> {
public:
  explicit SpanIterator(std::span<const T> items) : it_(items.begin()), end_(items.end()) {}
  bool hasNext() override { return it_ != end_; }
  T next() override { return *it_++; }

private:
  typename std::span<const T>::iterator it_, end_;
};

// Edges have no vector of their own: their ids are 0 .. count - 1.
class EdgeRangeIterator : public Iterator<edge> {
public:
  explicit EdgeRangeIterator(unsigned count) : end_(count) {}
  bool hasNext() override { return next_ < end_; }
  edge next() override { return edge(next_++); }

private:
  unsigned next_ = 0;
  unsigned end_;
};

// Fewer new edges than this per thread are not worth a thread.
constexpr std::size_t EDGES_PER_PART = std::size_t(1) << 18;
// The lists touched this many edges ahead are fetched while the edge at
// hand is placed: the ends fall anywhere in lists far larger than a cache.
constexpr std::size_t AHEAD = 16;

/// Runs body(0) .. body(count - 1), each on a thread of its own while
/// threads can be had, the rest on the calling thread.
template <typename Body> void runOnThreads(std::size_t count, Body &&body) {
  std::vector<std::thread> workers;
  std::size_t started = 1;
  try {
    for (; started < count; ++started) workers.emplace_back(body, started);
  } catch (const std::system_error &) {
    // No more threads to be had: this one does the other parts after its own.
  }
  body(0);
  for (std::thread &worker : workers) worker.join();
  for (std::size_t part = started; part < count; ++part) body(part);
}

/// Items [first, second) of part `part` of `parts` of `count` items.
std::pair<std::size_t, std::size_t> partOf(std::size_t part, std::size_t parts, std::size_t count) {
  return {count * part / parts, count * (part + 1) / parts};
}

/// Twice the room, within what a slice can count.
std::uint32_t doubledRoom(std::uint32_t room) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::max<std::uint64_t>(2, 2 * std::uint64_t{room}), UINT32_MAX));
}

} // namespace

Graph::~Graph() {
  for (PropertyInterface *p : properties_) p->graph_ = nullptr;
}

node Graph::addNode() { return addNodes(1); }

node Graph::addNodes(unsigned count) {
  const node first(nodeCount());
  // Grow geometrically: an exact reserve per call would make n single
  // additions quadratic.
  if (nodes_.capacity() < nodes_.size() + count) {
    const std::size_t capacity = std::max(nodes_.size() + count, 2 * nodes_.capacity());
    nodes_.reserve(capacity);
    slices_.reserve(capacity);
  }
  for (unsigned i = 0; i < count; ++i) nodes_.push_back(node(first.id + i));
  slices_.resize(nodes_.size());
  for (PropertyInterface *p : properties_) p->resize(nodeCount(), edgeCount());
  return first;
}

edge Graph::addEdge(node source, node target) {
  const edge e(edgeCount());
  ends_.emplace_back(source, target);
  append(source.id, e);
  if (target != source) append(target.id, e);
  for (PropertyInterface *p : properties_) p->resize(nodeCount(), edgeCount());
  return e;
}

void Graph::append(unsigned v, edge e) {
  if (slices_[v].size == slices_[v].room) {
    moveSlice(v, doubledRoom(slices_[v].room));
    compactIfWasteful();
  }
  Slice &slice = slices_[v];
  pool_[slice.start + slice.size++] = e;
}

void Graph::moveSlice(unsigned v, std::uint32_t room) {
  Slice &slice = slices_[v];
  const std::uint64_t start = pool_.size();
  pool_.resize(start + room);
  std::copy_n(pool_.begin() + static_cast<std::ptrdiff_t>(slice.start), slice.size,
              pool_.begin() + static_cast<std::ptrdiff_t>(start));
  abandoned_ += slice.room;
  slice.start = start;
  slice.room = room;
}

void Graph::compactIfWasteful() {
  if (2 * abandoned_ > pool_.size()) compact();
}

void Graph::compact() {
  std::vector<edge> packed;
  packed.reserve(pool_.size() - abandoned_);
  for (Slice &slice : slices_) {
    const auto from = pool_.begin() + static_cast<std::ptrdiff_t>(slice.start);
    slice.start = packed.size();
    slice.room = slice.size;
    packed.insert(packed.end(), from, from + slice.size);
  }
  pool_.swap(packed);
  abandoned_ = 0;
}

edge Graph::addEdges(std::vector<std::pair<node, node>> ends) {
  const edge first(edgeCount());
  if (ends_.empty())
    ends_ = std::move(ends);
  else
    ends_.insert(ends_.end(), ends.begin(), ends.end());
  const std::size_t added = ends_.size() - first.id;
  const std::size_t parts = std::clamp<std::size_t>(
      std::min<std::size_t>(std::thread::hardware_concurrency(), added / EDGES_PER_PART), 1, 16);
  // The new edges of every node are counted, every list that lacks the room
  // is moved (in node order, so that lists built in one call lie in node
  // order), and the lists are filled: by several threads, each taking the
  // next place of a list as it comes, and then each list's new part sorted
  // by edge id, so that every list holds its edges in edge order whatever
  // the threads.
  std::vector<std::uint32_t> fresh(nodes_.size(), 0);
  runOnThreads(parts, [&](std::size_t part) {
    const auto [begin, end] = partOf(part, parts, added);
    for (std::size_t e = first.id + begin; e < first.id + end; ++e) {
      if (e + AHEAD < ends_.size()) {
        __builtin_prefetch(&fresh[ends_[e + AHEAD].first.id]);
        __builtin_prefetch(&fresh[ends_[e + AHEAD].second.id]);
      }
      const auto &[source, target] = ends_[e];
      if (parts == 1) {
        ++fresh[source.id];
        if (target != source) ++fresh[target.id];
        continue;
      }
      std::atomic_ref(fresh[source.id]).fetch_add(1, std::memory_order_relaxed);
      if (target != source)
        std::atomic_ref(fresh[target.id]).fetch_add(1, std::memory_order_relaxed);
    }
  });
  makeRoom(fresh);
  runOnThreads(parts, [&](std::size_t part) {
    const auto [begin, end] = partOf(part, parts, added);
    for (std::size_t e = first.id + begin; e < first.id + end; ++e) {
      if (e + AHEAD < ends_.size()) {
        __builtin_prefetch(&slices_[ends_[e + AHEAD].first.id]);
        __builtin_prefetch(&slices_[ends_[e + AHEAD].second.id]);
      }
      const auto &[source, target] = ends_[e];
      const auto place = [&](node v) {
        Slice &slice = slices_[v.id];
        const std::uint32_t at =
            parts == 1 ? slice.size++
                       : std::atomic_ref(slice.size).fetch_add(1, std::memory_order_relaxed);
        pool_[slice.start + at] = edge(static_cast<unsigned>(e));
      };
      place(source);
      if (target != source) place(target);
    }
  });
  if (parts > 1)
    runOnThreads(parts, [&](std::size_t part) {
      const auto [begin, end] = partOf(part, parts, nodes_.size());
      for (std::size_t v = begin; v < end; ++v) {
        if (fresh[v] < 2) continue;
        const auto last =
            pool_.begin() + static_cast<std::ptrdiff_t>(slices_[v].start + slices_[v].size);
        std::sort(last - fresh[v], last, [](edge a, edge b) { return a.id < b.id; });
      }
    });
  for (PropertyInterface *p : properties_) p->resize(nodeCount(), edgeCount());
  return first;
}

void Graph::makeRoom(const std::vector<std::uint32_t> &needed) {
  const auto lacks = [&](std::size_t v) {
    return slices_[v].size + std::uint64_t{needed[v]} > slices_[v].room;
  };
  std::uint64_t growth = 0;
  for (std::size_t v = 0; v < slices_.size(); ++v)
    if (lacks(v)) growth += slices_[v].size + std::uint64_t{needed[v]};
  if (growth == 0) return;
  std::uint64_t at = pool_.size();
  pool_.resize(at + growth);
  for (std::size_t v = 0; v < slices_.size(); ++v) {
    if (!lacks(v)) continue;
    Slice &slice = slices_[v];
    std::copy_n(pool_.begin() + static_cast<std::ptrdiff_t>(slice.start), slice.size,
                pool_.begin() + static_cast<std::ptrdiff_t>(at));
    abandoned_ += slice.room;
    slice.start = at;
    slice.room = slice.size + needed[v];
    at += slice.room;
  }
  compactIfWasteful();
}

void Graph::reserve(unsigned nodes, unsigned edges) {
  nodes_.reserve(nodes_.size() + nodes);
  slices_.reserve(slices_.size() + nodes);
  ends_.reserve(ends_.size() + edges);
}

Iterator<node> *Graph::allNodes() const { return new SpanIterator<node>(nodes_); }
Iterator<edge> *Graph::allEdges() const { return new EdgeRangeIterator(edgeCount()); }
Iterator<edge> *Graph::incidentEdges(node n) const { return new SpanIterator<edge>(incidence(n)); }

void Graph::attach(PropertyInterface *p) { properties_.push_back(p); }

void Graph::detach(PropertyInterface *p) {
  properties_.erase(std::remove(properties_.begin(), properties_.end(), p), properties_.end());
}

bool Graph::applyPropertyAlgorithm(const std::string &algorithm, PropertyInterface *result,
                                   std::string &errorMessage, PluginProgress *progress,
                                   DataSet *parameters) {
  if (!PluginLister::pluginExists(algorithm)) {
    errorMessage = "No algorithm named \"" + algorithm + "\" is registered";
    return false;
  }
  if (!result || result->getGraph() != this) {
    errorMessage = "The result property of \"" + algorithm + "\" does not belong to the graph";
    return false;
  }
  DataSet defaults;
  if (!parameters) {
    PluginLister::pluginInformation(algorithm)->buildDefaultDataSet(defaults);
    parameters = &defaults;
  }
  // Without a caller's progress object the algorithm still gets one, so that
  // the reason it gives for a failure reaches `errorMessage`.
  SimplePluginProgress ownProgress;
  if (!progress) progress = &ownProgress;
  AlgorithmContext context(this, parameters, progress, result);
  auto algo = PluginLister::getPluginObject<PropertyAlgorithm>(algorithm, &context);
  if (!algo) {
    errorMessage = "\"" + algorithm + "\" is not a property algorithm";
    return false;
  }
  std::string reason;
  if (!algo->check(reason)) {
    errorMessage = reason.empty() ? "\"" + algorithm + "\" does not accept the graph" : reason;
    return false;
  }
  if (!algo->run()) {
    reason = progress->getErrorMessage();
    errorMessage = reason.empty() ? "\"" + algorithm + "\" failed" : reason;
    return false;
  }
  return true;
}

} // namespace vlt
