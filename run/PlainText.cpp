#include "PlainText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <vector>

#include "Utf8.h"

namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

/// The element name of a tag's inside ("/td", "br/", "p class=x" -> "td", "br", "p").
std::string tagName(std::string_view inside) {
  std::size_t begin = inside.find_first_not_of("/ \t\n");
  if (begin == std::string_view::npos) return "";
  std::size_t end = inside.find_first_of(" \t\n/>", begin);
  return lowerCase(inside.substr(begin, end == std::string_view::npos ? end : end - begin));
}

/// Decodes the entity at `text[at]` ('&') into `out`; returns its length, or
/// 0 when it is not an entity (the '&' is then kept as it is).
std::size_t decodeEntity(std::string_view text, std::size_t at, std::string &out) {
  const std::size_t semicolon = text.find(';', at);
  if (semicolon == std::string_view::npos || semicolon - at > 10) return 0;
  const std::string_view name = text.substr(at + 1, semicolon - at - 1);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> named{
      {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}}};
  for (const auto &[entity, character] : named)
    if (name == entity) {
      out += character;
      return semicolon - at + 1;
    }
  if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
      appendUtf8(out, code);
      return semicolon - at + 1;
    }
  }
  return 0;
}

/// Collapses blanks, trims each line and drops empty ones.
std::string tidyLines(const std::string &raw) {
  std::vector<std::string> lines(1);
  for (char c : raw) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (!lines.back().empty() && lines.back().back() != ' ') lines.back() += ' ';
    } else {
      lines.back() += c;
    }
  }
  std::string text;
  for (std::string &line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

} // namespace

std::string plainTextOfHtml(std::string_view html) {
  std::string raw;
  bool firstCell = true;
  std::string skippingUntil; // the closing tag of an element whose content is not text
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<') {
      const std::size_t close = html.find('>', i);
      if (close == std::string_view::npos) break; // a cut tag shows nothing
      const std::string_view inside = html.substr(i + 1, close - i - 1);
      const std::string name = tagName(inside);
      const bool closing = !inside.empty() && inside[0] == '/';
      i = close + 1;
      if (!skippingUntil.empty()) {
        if (closing && name == skippingUntil) skippingUntil.clear();
        continue;
      }
      if (!closing && (name == "head" || name == "style" || name == "script")) {
        skippingUntil = name;
      } else if (name == "tr" && !closing) {
        raw += '\n';
        firstCell = true;
      } else if ((name == "td" || name == "th") && !closing) {
        // A row "<tr><td>type<td>Boolean" reads "type: Boolean".
        if (!firstCell) raw += ": ";
        firstCell = false;
      } else if (name == "br" || name == "p" || name == "div" || name == "table" || name == "li" ||
                 (name == "tr" && closing)) {
        raw += '\n';
      }
      continue;
    }
    if (!skippingUntil.empty()) {
      ++i;
      continue;
    }
    if (html[i] == '&') {
      if (const std::size_t length = decodeEntity(html, i, raw)) {
        i += length;
        continue;
      }
    }
    // Line ends in the source are blanks, as in a browser; only tags break lines.
    const char c = html[i++];
    raw += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
  }
  return tidyLines(raw);
}
