#pragma once
// The command line of velto-layout: options, help and version, through CLI11.
#include <iosfwd>
#include <optional>
#include <string>

#include <CLI/App.hpp>

#include "ExitStatus.h"
#include "LayoutOptions.h"

/// Parses the arguments into LayoutOptions. Checks what needs no input and no
/// plugin: option syntax, format names, --size, which options go together.
class CommandLine {
public:
  CommandLine();
  CommandLine(const CommandLine &) = delete;
  CommandLine &operator=(const CommandLine &) = delete;

  /// Parses `argv`. Returns a status when the process should end now (help or
  /// version printed to `out`, or a one-line usage error printed to `err`);
  /// nothing when options() holds a run to do.
  std::optional<ExitStatus> parse(int argc, const char *const *argv, std::ostream &out,
                                  std::ostream &err);
  const LayoutOptions &options() const { return options_; }

private:
  /// An argument CLI11 left over: an unknown option, with the nearest one
  /// to suggest, or a second input.
  std::optional<std::string> unexpectedArgument() const;
  std::string nearestOption(const std::string &option) const;
  std::optional<std::string> checkCombination() const;
  std::optional<std::string> convertValues();
  std::optional<std::string> resolveOutputs(std::optional<OutputFormat> to);

  CLI::App app_;
  LayoutOptions options_;
  std::vector<std::string> outputTexts_;
  std::string fromText_;
  std::string toText_;
  std::string sizeText_;
  std::string seedText_;
  std::string reportText_;
};
