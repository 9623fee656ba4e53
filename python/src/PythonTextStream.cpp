#include "PythonTextStream.h"

#include <string>

int PythonTextStream::sync() {
  std::string text = str();
  if (text.empty()) return 0;
  str("");
  pybind11::gil_scoped_acquire gil;
  try {
    file_.attr("write")(pybind11::str(text));
    file_.attr("flush")();
  } catch (pybind11::error_already_set &error) {
    // A closed or broken stream must not stop the layout: the text is lost.
    error.discard_as_unraisable("velto progress output");
    return -1;
  }
  return 0;
}
