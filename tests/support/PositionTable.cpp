/*
 * Turns the text of a table back into ids and coordinates in two passes: a small state machine
 * cuts the text into records of fields, then the first record is checked as the header and each
 * later one becomes an id and a position. Problems are reported as non-fatal test failures, so
 * reading goes on past a bad record and one run can show several. Ids and positions are appended
 * together, so one index serves both lists.
 */
#include "PositionTable.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>

namespace {

/// Splits RFC 4180 text into records of fields.
std::vector<std::vector<std::string>> records(const std::string &text, char separator) {
  // Begins with one record of one empty field, so back().back() is there from the first character
  // on.
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A doubled quote inside quotes stands for one quote: "a""b" gives a"b, and the extra ++i
    // steps over its second half.
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      records.back().back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == separator) {
      records.back().emplace_back();
    } else if (!quoted && c == '\n') {
      records.emplace_back(1);
    } else {
      records.back().back() += c;
    }
  }
  // The newline that ends the last row has opened a record with a single empty field, which is no
  // row. Empty text thus gives no records at all.
  if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
  return records;
}

} // namespace

std::map<std::string, std::pair<double, double>> PositionTable::xyById() const {
  std::map<std::string, std::pair<double, double>> xy;
  for (std::size_t i = 0; i < ids.size(); ++i) xy[ids[i]] = {positions[i].x(), positions[i].y()};
  return xy;
}

float parseFloat(const std::string &text) {
  float value = NAN;
  // The end pointer matters as much as the error code: for 1.5x the conversion succeeds but stops
  // before the x.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << "not a float: " << text;
  return value;
}

PositionTable readPositionTable(const std::string &text, char separator) {
  PositionTable table;
  const auto rows = records(text, separator);
  EXPECT_FALSE(rows.empty()) << "no header";
  if (rows.empty()) return table;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"id", "x", "y", "z"}));
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r].size(), 4u) << "record " << r;
    // Skipped because fields 1 to 3 are read below.
    if (rows[r].size() != 4) continue;
    const vlt::Coord position(parseFloat(rows[r][1]), parseFloat(rows[r][2]),
                              parseFloat(rows[r][3]));
    for (unsigned axis = 0; axis < 3; ++axis)
      EXPECT_TRUE(std::isfinite(position[axis])) << "record " << r << ": " << rows[r][axis + 1];
    table.ids.push_back(rows[r][0]);
    table.positions.push_back(position);
  }
  return table;
}
