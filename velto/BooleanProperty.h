#pragma once
#include <cstdint>
#include <velto/Property.h>

namespace vlt {

/// One flag per node and per edge (selections, pinned nodes).
class BooleanProperty : public Property<bool, bool, std::uint8_t, std::uint8_t> {
public:
  using Property::Property;
  BooleanProperty &operator=(const BooleanProperty &other) {
    copyValues(other);
    return *this;
  }
  std::string getTypename() const override { return "bool"; }
};

} // namespace vlt
