#pragma once
// Node names that Graphviz keeps for itself: cgraph takes a name that starts
// with '%' for the number of an anonymous node ("%x" reads back as "%5").
#include <string>
#include <string_view>

/// `id` as the DOT writer names its node: one more backslash before any
/// leading backslashes of an id that starts with them and then '%'.
std::string dotNameOfId(std::string_view id);
/// The file's identifier of a node named `name` by cgraph: the inverse of
/// dotNameOfId (one leading backslash less before such a '%').
std::string idOfDotName(std::string_view name);
