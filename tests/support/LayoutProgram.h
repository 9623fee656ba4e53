#pragma once
// The built velto-layout, for the test programs that run it: their build
// names it in VELTO_LAYOUT_EXE and builds it first.
#include <string>
#include <vector>

#include "ProgramRun.h"

/// The command line of velto-layout with `args`.
inline std::vector<std::string> layoutCommand(const std::vector<std::string> &args) {
  std::vector<std::string> command{VELTO_LAYOUT_EXE};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

/// Runs velto-layout with `args` to its end; `input` is its standard input.
inline ProgramResult runLayoutProgram(const std::vector<std::string> &args,
                                      const std::string &input = "") {
  return runProgram(layoutCommand(args), input);
}
