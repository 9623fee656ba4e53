#pragma once
#include <velto/Algorithm.h>
#include <velto/LayoutProperty.h>

namespace vlt {

/// An algorithm that computes node positions into `result`.
class LayoutAlgorithm : public TemplateAlgorithm<LayoutProperty> {
public:
  explicit LayoutAlgorithm(const PluginContext *context) : TemplateAlgorithm(context) {}
  std::string category() const override { return LAYOUT_ALGORITHM_CATEGORY; }
};

} // namespace vlt
