#pragma once
// Text as XML 1.0 can hold it.
#include <string>
#include <string_view>

/// `text` with every character that XML 1.0 cannot hold, not even as a
/// character reference (controls other than tab, line feed and carriage
/// return; U+FFFE and U+FFFF), replaced by U+FFFD. GML, JSON and CSV keep
/// such characters; GraphML and GEXF readers (expat, and so NetworkX) refuse
/// a file that has them. Linear; text without them is returned as it is.
std::string xmlCharacters(std::string_view text);
