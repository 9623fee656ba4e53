// The example plugin as a third-party plugin meets the tool: absent until
// its folder is named, then run by name with its own parameter.
#include <cmath>
#include <gtest/gtest.h>

#include "LayoutProgram.h"
#include "PositionTable.h"

namespace {

const std::string KARATE = VELTO_EXAMPLES_DIR "/karate.graphml";

TEST(ExamplePlugin, RunsOnlyFromTheFolderNamedWithPlugins) {
  const ProgramResult without = runLayoutProgram({KARATE, "-a", "Circle layout", "-q"});
  EXPECT_NE(without.status, 0);
  EXPECT_NE(without.err.find("no algorithm \"Circle layout\" is registered"), std::string::npos)
      << without.err;

  const ProgramResult with = runLayoutProgram({KARATE, "--plugins", VELTO_EXAMPLE_PLUGIN_DIR, "-a",
                                               "Circle layout", "-p", "radius=10", "-q"});
  ASSERT_EQ(with.status, 0) << with.err;
  const PositionTable table = readPositionTable(with.out);
  ASSERT_EQ(table.ids.size(), 34u);
  EXPECT_EQ(table.positions[0], vlt::Coord(10, 0, 0));
  for (const vlt::Coord &p : table.positions) EXPECT_NEAR(std::hypot(p.x(), p.y()), 10.0, 1e-5);
}

} // namespace
