#pragma once
// Format keywords (section names, element values, banners) match in any case.
#include <string>
#include <string_view>

/// `text` with the ASCII letters A-Z made lower case; other bytes unchanged.
std::string lowered(std::string_view text);
