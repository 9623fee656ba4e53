/*
 * Turns the program's CSV output into a map from node id to x and y; z is checked, then dropped.
 */
#include "PositionsCsv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

std::map<std::string, std::pair<double, double>> csvPositions(const std::string &csv) {
  std::map<std::string, std::pair<double, double>> positions;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "id,x,y,z");
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id, x, y, z;
    std::getline(fields, id, ',');
    std::getline(fields, x, ',');
    std::getline(fields, y, ',');
    std::getline(fields, z, ',');
    // std::stod throws on an empty or non-numeric field but accepts "nan" and "inf", hence the
    // separate check for finite values.
    const double values[3] = {std::stod(x), std::stod(y), std::stod(z)};
    for (double v : values)
      EXPECT_TRUE(std::isfinite(v)) << line;
    positions[id] = {values[0], values[1]};
  }
  return positions;
}
