#pragma once
// What the XML readers (GraphML, GEXF) share: the encoding rule, pugixml's
// errors as read errors, trimmed values and names without their namespace prefix.
#include <pugixml.hpp>
#include <string>
#include <string_view>

/// The encoding to parse `text` with. A file in UTF-16 or UTF-32 (by its byte
/// order mark or first bytes) or declared ISO-8859-1 is converted by pugixml;
/// any other file must be UTF-8, checked here (throws ReadFailure, also at a
/// character reference to NUL), and a declared encoding that pugixml cannot
/// convert is refused.
pugi::xml_encoding xmlEncodingOf(std::string_view text);
/// Throws the ReadFailure for a failed parse of `text`.
[[noreturn]] void throwXmlFailure(std::string_view text, const pugi::xml_parse_result &result);
/// Throws a ReadFailure at the '<' of `element`.
[[noreturn]] void throwAtElement(std::string_view text, const pugi::xml_node &element,
                                 const std::string &message);
/// `text` without XML white space (space, tab, CR, LF) at either end.
std::string_view xmlTrimmed(std::string_view text);
/// An element's or attribute's name without its namespace prefix.
std::string_view localName(std::string_view name);
