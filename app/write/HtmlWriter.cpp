#include "HtmlWriter.h"

#include <string_view>

#include "HtmlViewResource.h"
#include "PageData.h"

namespace {
constexpr std::string_view DATA_MARKER = "@VELTO_DATA@";

/// JSON that can stand inside <script>: a '<' only occurs in strings, where
/// \u003c means the same, so no "</script" or "<!--" can end the element.
std::string scriptSafe(const std::string &json) {
  std::string safe;
  safe.reserve(json.size());
  for (char c : json)
    if (c == '<')
      safe += "\\u003c";
    else
      safe += c;
  return safe;
}
} // namespace

bool HtmlWriter::available(std::string &error) {
  if (!htmlViewPage().empty()) return true;
  error = "this build of velto-layout has no HTML view: " + std::string(htmlViewMissingReason());
  return false;
}

bool HtmlWriter::write(std::ostream &out, const LaidOutGraph &graph, std::string &error) const {
  if (!available(error)) return false;
  const std::string_view page = htmlViewPage();
  const std::size_t marker = page.find(DATA_MARKER);
  // Invalid UTF-8 in ids or values is replaced (U+FFFD) rather than refused:
  // the page shows the rest of the graph as it is.
  const std::string data =
      PageData::build(graph, options_, page_)
          .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  out << page.substr(0, marker) << scriptSafe(data) << page.substr(marker + DATA_MARKER.size());
  if (!out) error = "the page could not be written";
  return bool(out);
}
