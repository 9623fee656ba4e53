// velto-layout: lays out a graph file with a layout plugin and writes the
// positions or a picture. See --help.
#include <exception>
#include <iostream>
#include <unistd.h>

#include "CommandLine.h"
#include "LayoutTool.h"
#include "ToolName.h"

int main(int argc, char **argv) {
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
