#pragma once
// The output files of one run, put in place together at the end.
#include <memory>
#include <string>
#include <vector>

#include "AtomicFile.h"

/// Holds written and closed AtomicFiles until `commit` renames them all over
/// their targets, one rename after the other with nothing in between: a run
/// stopped or killed while it writes leaves the old outputs, every one of
/// them, and a run that ends replaces them all.
class OutputBatch {
public:
  OutputBatch() = default;
  OutputBatch(const OutputBatch &) = delete;
  OutputBatch &operator=(const OutputBatch &) = delete;

  /// Takes a file that is written and closed.
  void add(std::unique_ptr<AtomicFile> file);
  /// Renames every file into place; a rename that fails is reported in
  /// `errors` (one line each) and the others go on. True if none failed.
  bool commit(std::vector<std::string> &errors);

private:
  std::vector<std::unique_ptr<AtomicFile>> files_;
};
