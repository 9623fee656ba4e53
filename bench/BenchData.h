#pragma once
// The real networks the benchmarks read. football comes with the repository
// (examples/); netscience, power and as-22july06 (GraphML with their
// citations, as the README's benchmark section lists them) do not: they are
// read from the folder VELTO_BENCH_DATA names, by default ../shared/data
// beside the checkout, where this project's machine keeps them.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

/// The folder of the benchmarks' real networks.
inline std::string benchDataFolder() {
  const char *folder = std::getenv("VELTO_BENCH_DATA");
  return folder && *folder ? folder : VELTO_SHARED_DATA_DIR;
}

/// The path of the real network `file` (football.graphml from the
/// repository); "" with one line on standard error that says what `program`
/// needs, when there is no such file.
inline std::string benchDataFile(const char *program, const std::string &file) {
  const std::filesystem::path inRepository = std::filesystem::path(VELTO_EXAMPLES_DIR) / file;
  if (std::filesystem::exists(inRepository)) return inRepository.string();
  const std::filesystem::path path = std::filesystem::path(benchDataFolder()) / file;
  if (std::filesystem::exists(path)) return path.string();
  std::cerr << program << ": needs " << file << " in " << benchDataFolder()
            << " (the real networks the README's benchmark section lists; VELTO_BENCH_DATA=FOLDER "
               "reads them from another folder)\n";
  return "";
}
