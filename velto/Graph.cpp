#include <velto/Graph.h>
#include <velto/PropertyInterface.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <velto/Algorithm.h>
#include <velto/PluginContext.h>
#include <velto/PluginLister.h>
#include <velto/SimplePluginProgress.h>

namespace vlt {

namespace {

// Iterates a contiguous vector of handles that the graph keeps alive.
template <typename T> class VectorIterator : public Iterator<T> {
public:
  explicit VectorIterator(const std::vector<T> &v) : it_(v.begin()), end_(v.end()) {}
  bool hasNext() override { return it_ != end_; }
  T next() override { return *it_++; }

private:
  typename std::vector<T>::const_iterator it_, end_;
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
constexpr std::size_t EDGES_PER_PART = std::size_t(1) << 20;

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
    incidence_.reserve(capacity);
  }
  for (unsigned i = 0; i < count; ++i) nodes_.push_back(node(first.id + i));
  incidence_.resize(nodes_.size());
  for (PropertyInterface *p : properties_) p->resize(nodeCount(), edgeCount());
  return first;
}

edge Graph::addEdge(node source, node target) {
  const edge e(edgeCount());
  ends_.emplace_back(source, target);
  incidence_[source.id].push_back(e);
  if (target != source) incidence_[target.id].push_back(e);
  for (PropertyInterface *p : properties_) p->resize(nodeCount(), edgeCount());
  return e;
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
  // Each part owns a range of nodes. The new edges are first sorted out,
  // slice by slice and in edge order, into the ranges that their ends fall
  // in; then every part fills the lists of its range from its own share, so
  // that every list gets its edges in edge order whatever the threads, and
  // every edge is read about twice instead of once per thread.
  const IncidenceShares shares = shareByRange(first.id, parts);
  runOnThreads(parts, [&](std::size_t part) {
    const auto [begin, end] = nodeRange(part, parts);
    fillIncidence(std::span(shares.edges)
                      .subspan(shares.start[part], shares.start[part + 1] - shares.start[part]),
                  begin, end);
  });
  for (PropertyInterface *p : properties_) p->resize(nodeCount(), edgeCount());
  return first;
}

std::pair<unsigned, unsigned> Graph::nodeRange(std::size_t part, std::size_t parts) const {
  return {static_cast<unsigned>(nodes_.size() * part / parts),
          static_cast<unsigned>(nodes_.size() * (part + 1) / parts)};
}

Graph::IncidenceShares Graph::shareByRange(unsigned firstEdge, std::size_t parts) const {
  // The range of a node, by one multiplication: node ranges are cut as nodeRange cuts them.
  const std::uint64_t n = nodes_.size();
  const auto rangeOf = [&](node v) {
    std::size_t r = static_cast<std::size_t>(std::uint64_t{v.id} * parts / n);
    // nodeRange rounds down at both ends: move to the range that holds v.
    while (r + 1 < parts && v.id >= nodeRange(r + 1, parts).first) ++r;
    while (r > 0 && v.id < nodeRange(r, parts).first) --r;
    return r;
  };
  const std::size_t count = ends_.size() - firstEdge;
  const auto sliceOf = [&](std::size_t slice) {
    return std::pair{firstEdge + count * slice / parts, firstEdge + count * (slice + 1) / parts};
  };
  // counts[slice * parts + range]: the slice's edges that touch the range.
  std::vector<std::size_t> counts(parts * parts, 0);
  const auto eachShare = [&](std::size_t slice, auto &&take) {
    const auto [begin, end] = sliceOf(slice);
    for (std::size_t e = begin; e < end; ++e) {
      const auto &[source, target] = ends_[e];
      const std::size_t a = rangeOf(source), b = rangeOf(target);
      take(a, e);
      if (b != a) take(b, e);
    }
  };
  runOnThreads(parts, [&](std::size_t slice) {
    eachShare(slice, [&](std::size_t range, std::size_t) { ++counts[slice * parts + range]; });
  });
  IncidenceShares shares;
  shares.start.assign(parts + 1, 0);
  std::vector<std::size_t> at(parts * parts);
  std::size_t total = 0;
  for (std::size_t range = 0; range < parts; ++range) {
    shares.start[range] = total;
    for (std::size_t slice = 0; slice < parts; ++slice) {
      at[slice * parts + range] = total;
      total += counts[slice * parts + range];
    }
  }
  shares.start[parts] = total;
  shares.edges.resize(total);
  runOnThreads(parts, [&](std::size_t slice) {
    eachShare(slice, [&](std::size_t range, std::size_t e) {
      shares.edges[at[slice * parts + range]++] = static_cast<unsigned>(e);
    });
  });
  return shares;
}

void Graph::fillIncidence(std::span<const unsigned> edges, unsigned beginNode, unsigned endNode) {
  const auto inRange = [&](node n) { return n.id >= beginNode && n.id < endNode; };
  std::vector<unsigned> added(endNode - beginNode, 0);
  for (const unsigned e : edges) {
    const auto &[source, target] = ends_[e];
    if (inRange(source)) ++added[source.id - beginNode];
    if (target != source && inRange(target)) ++added[target.id - beginNode];
  }
  for (unsigned n = beginNode; n < endNode; ++n)
    if (added[n - beginNode] > 0)
      incidence_[n].reserve(incidence_[n].size() + added[n - beginNode]);
  for (const unsigned e : edges) {
    const auto &[source, target] = ends_[e];
    if (inRange(source)) incidence_[source.id].push_back(edge(e));
    if (target != source && inRange(target)) incidence_[target.id].push_back(edge(e));
  }
}

void Graph::reserve(unsigned nodes, unsigned edges) {
  nodes_.reserve(nodes_.size() + nodes);
  incidence_.reserve(incidence_.size() + nodes);
  ends_.reserve(ends_.size() + edges);
}

Iterator<node> *Graph::allNodes() const { return new VectorIterator<node>(nodes_); }
Iterator<edge> *Graph::allEdges() const { return new EdgeRangeIterator(edgeCount()); }
Iterator<edge> *Graph::incidentEdges(node n) const {
  return new VectorIterator<edge>(incidence_[n.id]);
}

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
