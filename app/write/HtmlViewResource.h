#pragma once
// The page template of the HTML view, compiled into the tool at build time.
#include <string_view>

/// The bundled page with the marker @VELTO_DATA@ where the graph's data goes;
/// empty in a build without the HTML view.
std::string_view htmlViewPage();
/// Why this build has no HTML view; empty when it has one.
std::string_view htmlViewMissingReason();
