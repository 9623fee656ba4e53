#pragma once
// velto.show() and velto.draw() through velto-layout's writers: the HTML
// view's page and the nodes' colours, legend and sizes, decided by the same
// code as the tool's pages and pictures.
#include <pybind11/pybind11.h>

/// Adds page() and node_styles() to the extension module.
void defineViewFunctions(pybind11::module_ &module);
