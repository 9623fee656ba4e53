#pragma once
// Plugin help and info texts are HTML; a terminal wants plain lines.
#include <string>
#include <string_view>

/// The text of `html` as plain lines: head, style and script left out, one
/// line per paragraph, line break and table row, a row's cells joined by ": "
/// ("<tr><td><b>type</b><td>Boolean</td></tr>" gives "type: Boolean"),
/// entities decoded, blanks collapsed, empty lines dropped.
std::string plainTextOfHtml(std::string_view html);
