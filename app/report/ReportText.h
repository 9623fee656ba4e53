#pragma once
// The layout report as a few lines for people.
#include <nlohmann/json.hpp>
#include <ostream>

/// Prints a report made by LayoutReport::measure, reading only its JSON, so
/// that the text and the JSON file never disagree. At most `shownGroups`
/// groups are listed (largest first); the JSON has all.
class ReportText {
public:
  static constexpr std::size_t shownGroups = 24;
  static void print(std::ostream &out, const nlohmann::ordered_json &report);
};
