// velto-layout: lays out a graph file with a layout plugin and writes the
// positions or a picture. See --help.
#include <atomic>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <unistd.h>

#include "CommandLine.h"
#include "LayoutTool.h"
#include "TemporaryFiles.h"
#include "ToolName.h"

namespace {

/// An exception that no thread catches (TBB throws in a worker that cannot
/// start another one) ends the tool with one line and status 1 rather than
/// an abort, the temporary files of outputs in flight removed first; the
/// outputs are put in place together at the end, so none was replaced.
[[noreturn]] void endOnUncaughtException() {
  // Several workers may fail at once: the first one speaks.
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (ending.test_and_set())
    for (;;) pause();
  std::string what = "unknown error";
  try {
    if (const std::exception_ptr uncaught = std::current_exception())
      std::rethrow_exception(uncaught);
  } catch (const std::exception &error) {
    what = error.what();
  } catch (...) {
  }
  TemporaryFiles::removeAll();
  std::cerr << TOOL_NAME << ": stopped by an error in a worker thread: " << what
            << "; nothing written\n";
  std::_Exit(exitCode(ExitStatus::Failed));
}

} // namespace

int main(int argc, char **argv) {
  std::set_terminate(endOnUncaughtException);
  try {
    CommandLine commandLine;
    if (const auto status = commandLine.parse(argc, argv, std::cout, std::cerr))
      return exitCode(*status);
    LayoutTool tool(std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    return exitCode(tool.run(commandLine.options()));
  } catch (const std::exception &error) {
    std::cerr << TOOL_NAME << ": " << error.what() << '\n';
    return exitCode(ExitStatus::Failed);
  }
}
