#pragma once
// The positions table that velto-layout writes (CSV, or TSV), read back by
// the tests: the ids in file order and each node's coordinates, bit for bit.
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <velto/Coord.h>

/// The rows under the header id,x,y,z, in file order.
struct PositionTable {
  std::vector<std::string> ids;
  std::vector<vlt::Coord> positions;

  /// id -> (x, y), for tests that look nodes up by id.
  std::map<std::string, std::pair<double, double>> xyById() const;
};

/// The whole of `text` as a float (subnormals included); fails the test otherwise.
float parseFloat(const std::string &text);

/// Reads a table written with `separator` (quoted as RFC 4180 quotes);
/// fails the test at a header other than id,x,y,z, a row without four
/// fields, or a coordinate that is not one finite float written in full.
PositionTable readPositionTable(const std::string &text, char separator = ',');
