#pragma once
// A C++ output stream buffer that writes to a Python text file such as
// sys.stderr, so that progress shows where Python code writes its own
// (a notebook's cell, a redirected or captured stream), not only on file 2.
#include <pybind11/pybind11.h>

#include <sstream>

/// Collects text and hands it to `file.write` at every flush, taking the GIL
/// for that moment only: the owner may flush from any thread while the GIL
/// is released. The file is borrowed; the caller keeps it alive.
class PythonTextStream : public std::stringbuf {
public:
  explicit PythonTextStream(pybind11::handle file) : file_(file) {}

protected:
  int sync() override;

private:
  pybind11::handle file_;
};
