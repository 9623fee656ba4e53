/*
 * Serves the steps around a pugixml parse: the encoding is chosen and the text checked before it,
 * and byte offsets from pugixml are turned into line and column after it. Those offsets are looked
 * up in the text passed in, so it must be the text that was parsed. The trimming helpers return
 * views into their argument and copy nothing.
 */
#include "XmlText.h"

#include <cctype>
#include <new>

#include "AsciiCase.h"
#include "ReadFailure.h"
#include "TextPosition.h"
#include "Utf8Input.h"

namespace {

/// The encoding named by an XML declaration at the start, "" if none.
std::string declaredEncoding(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.substr(0, 5) != "<?xml") return "";
  // Keeps the search inside the declaration, so that the word "encoding" later in the document is
  // not taken for it.
  const std::string_view declaration = text.substr(0, text.find("?>"));
  const std::size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return "";
  const std::size_t quote = declaration.find_first_of("\"'", key);
  if (quote == std::string_view::npos) return "";
  // The value ends at the same kind of quote that opened it.
  const std::size_t end = declaration.find(declaration[quote], quote + 1);
  if (end == std::string_view::npos) return "";
  return lowered(declaration.substr(quote + 1, end - quote - 1));
}

bool startsWideOrMarked(std::string_view text) {
  const auto starts = [&](std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the NULs: as a plain C string, "\0<" would be an empty prefix that every
  // text starts with.
  return starts("\xFE\xFF"sv) || starts("\xFF\xFE"sv) || starts("\0<"sv) || starts("<\0"sv) ||
         starts("\0\0"sv);
}

/// Throws at a character reference to NUL ("&#0;", "&#x00;"): XML allows
/// none, and pugixml would decode it into a NUL that cuts the value short.
void refuseNulReference(std::string_view text) {
  for (std::size_t at = text.find("&#"); at != std::string_view::npos;
       at = text.find("&#", at + 2)) {
    std::size_t pos = at + 2;
    if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) ++pos;
    const std::size_t digits = pos;
    while (pos < text.size() && text[pos] == '0') ++pos;
    // At least one zero and then ';' is needed: "&#x00;" is refused, while "&#10;" and "&#010;"
    // pass because a 1 comes before the ';'.
    if (pos > digits && pos < text.size() && text[pos] == ';') {
      const TextPosition place = TextPosition::of(text, at);
      throw ReadFailure(place.line, place.column, "character reference to NUL: XML allows none");
    }
  }
}

} // namespace

pugi::xml_encoding xmlEncodingOf(std::string_view text) {
  // Wide text leaves before the UTF-8 check, which it would fail; pugixml detects its exact form.
  if (startsWideOrMarked(text)) return pugi::encoding_auto;
  const std::string declared = declaredEncoding(text);
  // Latin-1 also leaves early, since a lone byte such as 0xE9 is a letter there but invalid in
  // UTF-8.
  if (declared == "iso-8859-1" || declared == "latin1" || declared == "latin-1")
    return pugi::encoding_latin1;
  if (!declared.empty() && declared != "utf-8" && declared != "utf8" && declared != "us-ascii" &&
      declared != "ascii") {
    // The declaration opens the text, so the first "encoding" found is the one in it.
    const TextPosition at = TextPosition::of(text, text.find("encoding"));
    throw ReadFailure(at.line, at.column,
                      "unsupported encoding '" + declared + "' (UTF-8, UTF-16 or ISO-8859-1)");
  }
  requireUtf8(text);
  refuseNulReference(text);
  return pugi::encoding_utf8;
}

void throwXmlFailure(std::string_view text, const pugi::xml_parse_result &result) {
  // Running out of memory is no fault of the text, so it is not reported as malformed XML.
  if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
  const auto offset = static_cast<std::size_t>(result.offset < 0 ? 0 : result.offset);
  const TextPosition position = TextPosition::of(text, offset);
  std::string what = result.description();
  // The description follows other words in the message, so its capital is lowered. The cast is
  // needed because tolower() is undefined for negative values.
  if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
  // pugixml points at the last byte, or past it, when the input ran out.
  const std::string message = offset + 1 >= text.size() ? "unexpected end of file (" + what + ")"
                                                        : "malformed XML: " + what;
  throw ReadFailure(position.line, position.column, message);
}

void throwAtElement(std::string_view text, const pugi::xml_node &element,
                    const std::string &message) {
  // offset_debug points at the element's name; the error names its '<'.
  const std::ptrdiff_t offset = element.offset_debug();
  // A negative offset means pugixml has no position for the node, so the message goes out with
  // line and column 0.
  if (offset < 0) throw ReadFailure(0, 0, message);
  const TextPosition position =
      TextPosition::of(text, static_cast<std::size_t>(offset > 0 ? offset - 1 : 0));
  throw ReadFailure(position.line, position.column, message);
}

std::string_view xmlTrimmed(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // Text of white space alone ends as an empty view.
  return text;
}

std::string_view localName(std::string_view name) {
  // Cuts at the first colon: "viz:color" gives "color", and a name without a colon is returned
  // whole.
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}
