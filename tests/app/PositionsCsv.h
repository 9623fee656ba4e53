#pragma once
// The positions file velto-layout writes by default, read back by the tests.
#include <map>
#include <string>
#include <utility>

/// id -> (x, y) of a CSV written by velto-layout; fails the test on a row
/// that is not "id,x,y,z" with finite numbers.
std::map<std::string, std::pair<double, double>> csvPositions(const std::string &csv);
