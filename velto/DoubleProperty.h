#pragma once
#include <velto/Property.h>

namespace vlt {

/// One double per node and per edge (weights, measures).
class DoubleProperty : public Property<double, double> {
public:
  using Property::Property;
  DoubleProperty &operator=(const DoubleProperty &other) {
    copyValues(other);
    return *this;
  }
  std::string getTypename() const override { return "double"; }
};

} // namespace vlt
