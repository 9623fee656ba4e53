#pragma once
// "Random layout": every node at a uniform random position in a fixed box.
#include <velto/LayoutAlgorithm.h>
#include <velto/Release.h>

namespace vlt {

/// Positions drawn from the host-wide random sequence (setSeedOfRandomSequence)
/// in [0, 1024) on x and y, and on z when "3D layout" is true (else z is 0).
/// O(n) time, no memory beyond the result.
class RandomLayout : public LayoutAlgorithm {
public:
  explicit RandomLayout(const PluginContext *context);
  std::string name() const override { return "Random layout"; }
  std::string group() const override { return "Basic"; }
  std::string author() const override { return "Velto core"; }
  std::string date() const override { return "22/12/26"; }
  std::string info() const override { return "Places every node at a uniform random position."; }
  std::string release() const override { return "1.0"; }
  std::string veltoRelease() const override { return VELTO_MAJOR_MINOR; }
  bool run() override;
  /// How many values of the host-wide sequence the run takes per node, in
  /// node order.
  static unsigned drawsPerNode(bool is3D) { return is3D ? 3 : 2; }
};

} // namespace vlt
