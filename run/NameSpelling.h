#pragma once
// Names as users type them, matched against the names there are (algorithms,
// parameters, options): one that differs only in case is taken, and a
// misspelt one is answered with the nearest name to suggest.
#include <string>
#include <string_view>
#include <vector>

/// The entry of `names` equal to `typed`, else the only one equal to it when
/// ASCII case is ignored and '_' taken for a blank; null when there is none
/// or more than one.
const std::string *sameName(std::string_view typed, const std::vector<std::string> &names);

/// The entry of `names` that `typed` most likely misspells, or "" when none
/// is near. Case is ignored, '_' is a blank. Near: at most a third of the longer name's
/// letters inserted, removed, replaced or swapped with a neighbour (at
/// least one, and fewer than the shorter name has), or else `typed` is a
/// part of exactly one name ("multilevel", "iterations"). The nearest wins;
/// between equally near names, the first.
std::string nearestName(std::string_view typed, const std::vector<std::string> &names);

/// ", did you mean X?" with X the nearest name (in double quotes when
/// `quoted`), or "" when none is near.
std::string didYouMean(std::string_view typed, const std::vector<std::string> &names,
                       bool quoted = true);

/// `names`, each in double quotes, separated by commas; "none" when empty.
std::string quotedNames(const std::vector<std::string> &names);
