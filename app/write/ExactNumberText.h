#pragma once
// Numbers as text that reads back to the very same value.
#include <string>

/// The shortest decimal text that reads back to exactly `value` ("0.1", "-0", "1e+20").
std::string floatText(float value);
/// The shortest decimal text that reads back to exactly `value`.
std::string doubleText(double value);
/// doubleText, but whole numbers below 2^63 in plain digits ("4000000000",
/// not "4e+09"), as readers that take integers want them.
std::string numberText(double value);
/// A double whose shortest text is that of `value` and that rounds back to it,
/// for writers that print doubles only (so 0.1f appears as 0.1, not 0.10000000149011612).
double floatAsShortDouble(float value);
