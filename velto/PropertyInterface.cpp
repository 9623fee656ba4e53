/*
 * Attaches a property to its graph on construction and detaches it on destruction, skipping null
 * graphs.
 */
#include <velto/PropertyInterface.h>

#include <velto/Graph.h>

namespace vlt {

PropertyInterface::PropertyInterface(Graph *graph, std::string name)
    : graph_(graph), name_(std::move(name)) {
  if (graph_) graph_->attach(this);
}

PropertyInterface::~PropertyInterface() {
  if (graph_) graph_->detach(this);
}

} // namespace vlt
