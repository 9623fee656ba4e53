#pragma once
#include <cstdint>
#include <velto/Coord.h>
#include <velto/Property.h>

namespace vlt {

/// One position per node. Edges carry no value (no bends), so a large graph
/// pays nothing per edge for its layout.
class LayoutProperty : public Property<Coord, std::uint8_t> {
public:
  using Property::Property;
  /// Copies all positions of `other`; assigning a property to itself changes nothing.
  LayoutProperty &operator=(const LayoutProperty &other) {
    copyValues(other);
    return *this;
  }
  std::string getTypename() const override { return "layout"; }
};

} // namespace vlt
