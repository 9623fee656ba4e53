/*
 * Collects finished files and renames them over their targets in the order they were added; the
 * batch is empty afterwards, whether or not a rename failed.
 */
#include "OutputBatch.h"

#include "TemporaryFiles.h"

void OutputBatch::add(std::unique_ptr<AtomicFile> file) { files_.push_back(std::move(file)); }

bool OutputBatch::commit(std::vector<std::string> &errors) {
  const std::size_t before = errors.size();
  TemporaryFiles::setCommitting(true);
  for (const std::unique_ptr<AtomicFile> &file : files_) {
    std::string error;
    if (!file->replaceTarget(error)) errors.push_back(error);
  }
  TemporaryFiles::setCommitting(false);
  files_.clear();
  return errors.size() == before;
}
