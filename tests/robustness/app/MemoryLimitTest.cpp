// velto-layout under a limit on its address space (ulimit -v), where a
// thread may fail to start: TBB starts its workers from other workers, and
// a failure there would abort the process. The tool runs on the threads
// that can start, or says in one line that memory ran out and exits 1;
// never an abort. The sanitizers reserve terabytes of address space, so
// their builds cannot run under such a limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutProgram.h"
#include "SanitizerBuild.h"
#include "ScratchFolder.h"

namespace {

const std::string KARATE = VELTO_EXAMPLES_DIR "/karate.graphml";

struct LimitCase {
  const char *name;
  unsigned megabytes;
  std::vector<std::string> args;
};

void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.name; }

class MemoryLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(MemoryLimit, RunsOnTheThreadsThatStart) {
#ifdef VELTO_UNDER_SANITIZER
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit a limit on the address space";
#endif
  const LimitCase &c = GetParam();
  const ScratchFolder folder;
  std::vector<std::string> command{"prlimit",
                                   "--as=" + std::to_string(c.megabytes << 20),
                                   VELTO_LAYOUT_EXE,
                                   KARATE,
                                   "-q",
                                   "-o",
                                   folder.file("k.csv")};
  command.insert(command.end(), c.args.begin(), c.args.end());
  const ProgramResult result = runProgram(command);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(fileText(folder.file("k.csv")).rfind("id,x,y,z\n", 0), 0u);
}

// Every limit from where the tool's libraries just fit to where every
// thread does; 200 and 300 MB aborted with "pthread_create has failed".
INSTANTIATE_TEST_SUITE_P(
    Limits, MemoryLimit,
    testing::Values(LimitCase{"Multilevel100MB", 100, {}}, LimitCase{"Multilevel200MB", 200, {}},
                    LimitCase{"Multilevel300MB", 300, {}}, LimitCase{"Multilevel400MB", 400, {}},
                    LimitCase{"ThousandThreads200MB", 200, {"-p", "threads=1000"}}),
    [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

} // namespace
