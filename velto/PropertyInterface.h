#pragma once
// Common base of per-node / per-edge value stores attached to a Graph.
#include <string>

namespace vlt {

class Graph;

/// A named store of one value per element; kept in step with its graph's size.
class PropertyInterface {
public:
  PropertyInterface(Graph *graph, std::string name);
  PropertyInterface(const PropertyInterface &) = delete;
  virtual ~PropertyInterface();

  const std::string &getName() const { return name_; }
  /// The graph this property belongs to; null once that graph is gone.
  Graph *getGraph() const { return graph_; }
  /// The host's name of the value kind, such as "double" or "layout".
  virtual std::string getTypename() const = 0;

protected:
  /// Called on attach and whenever the graph grows.
  virtual void resize(unsigned nodes, unsigned edges) = 0;

private:
  friend class Graph;
  Graph *graph_;
  std::string name_;
};

} // namespace vlt
