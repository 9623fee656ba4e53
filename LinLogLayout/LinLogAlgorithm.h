#pragma once
// The "LinLog" layout algorithm as the host sees it: nine declared parameters
// and a run that drives one LinLogLayout engine.
#include <velto/LayoutAlgorithm.h>

class LinLogLayout;

/// Host-facing LinLog layout. Owns the engine of its latest run.
class LinLogAlgorithm : public vlt::LayoutAlgorithm {
public:
  explicit LinLogAlgorithm(const vlt::PluginContext *context);
  ~LinLogAlgorithm() override;
  std::string name() const override;
  std::string group() const override;
  std::string author() const override;
  std::string date() const override;
  std::string info() const override;
  std::string release() const override;
  std::string veltoRelease() const override;
  bool run() override;

private:
  vlt::LayoutProperty *layout;
  LinLogLayout *linlog;
};
