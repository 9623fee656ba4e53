/*
 * Guesses the format of an input by testing its first bytes, from the most telling mark to the
 * vaguest: magic bytes and a fixed banner, then the first character, then the first word, and last
 * the shape of the lines. formatFromContent runs the tests, and their order matters, since the
 * loose edge-list test would accept much that the earlier ones recognise. A head starting with '<'
 * is settled by the XML test alone.
 */
#include "FormatSniffer.h"

#include <cctype>

#include "AsciiCase.h"
#include "GraphToolReader.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// `text` without leading blanks, line comments starting with one of
/// `marks` and (for DOT) C and C++ comments.
std::string_view skipSpaceAndComments(std::string_view text, std::string_view marks) {
  // Blanks and comments may alternate, so each round strips the blanks and one comment. Slash
  // comments are skipped whatever `marks` holds. A comment that does not end within the head
  // leaves an empty text.
  for (;;) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    if (text.substr(0, 2) == "//" || (!text.empty() && marks.find(text.front()) != marks.npos)) {
      const std::size_t end = text.find('\n');
      text = end == text.npos ? std::string_view{} : text.substr(end + 1);
    } else if (text.substr(0, 2) == "/*") {
      const std::size_t end = text.find("*/", 2);
      text = end == text.npos ? std::string_view{} : text.substr(end + 2);
    } else {
      return text;
    }
  }
}

std::string_view firstWord(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
    ++end;
  return text.substr(0, end);
}

std::optional<InputFormat> xmlFormat(std::string_view head) {
  const std::string lower = lowered(head);
  const std::size_t graphml = lower.find("<graphml");
  const std::size_t gexf = lower.find("<gexf");
  if (graphml == lower.npos && gexf == lower.npos) return std::nullopt;
  // npos is the largest value, so the comparison also holds when only one tag was found; with
  // both, the earlier one decides.
  return graphml < gexf ? InputFormat::GraphML : InputFormat::GEXF;
}

/// GML or DOT from their first word (after comments of either).
std::optional<InputFormat> bracketFormat(std::string_view text) {
  const std::string word = lowered(firstWord(text));
  if (word == "creator" || word == "version") return InputFormat::GML;
  if (word == "strict" || word == "digraph") return InputFormat::DOT;
  if (word != "graph") return std::nullopt;
  // Both formats may start with `graph`, so what follows decides: `graph [` is GML, `graph G {` is
  // DOT.
  const std::string_view rest = skipSpaceAndComments(text.substr(word.size()), "");
  if (!rest.empty() && rest.front() == '[') return InputFormat::GML;
  // DOT: an optional graph id, then the body.
  return text.find('{') != text.npos ? std::optional(InputFormat::DOT) : std::nullopt;
}

// With blanks a field is counted where it begins, so a run of them makes no empty field; with tab
// or comma the separators are counted and one is added. Two letters with two spaces between them
// give 2, `a,,b` gives 3.
std::size_t fieldCount(std::string_view line) {
  const char separator = line.find('\t') != line.npos  ? '\t'
                         : line.find(',') != line.npos ? ','
                                                       : ' ';
  std::size_t fields = 0;
  bool inField = false;
  for (char c : line) {
    if (separator == ' ' ? isSpace(c) : c == separator) {
      if (separator != ' ') ++fields;
      inField = false;
    } else if (!inField && !isSpace(c)) {
      if (separator == ' ') ++fields;
      inField = true;
    }
  }
  return separator == ' ' ? fields : fields + 1;
}

bool looksLikeEdgeList(std::string_view head) {
  // Stays false when the complete lines are all blank or comments, so such a head is not called an
  // edge list.
  bool edges = false;
  // Only complete lines: the last one may be cut at SNIFFED_BYTES.
  for (std::size_t end; (end = head.find('\n')) != head.npos; head.remove_prefix(end + 1)) {
    std::string_view line = head.substr(0, end);
    while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || line.front() == '%') continue;
    if (fieldCount(line) < 2) return false;
    edges = true;
  }
  return edges;
}

} // namespace

std::optional<InputFormat> formatFromContent(std::string_view head) {
  if (GraphToolReader::hasMagic(head)) return InputFormat::GraphTool;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  // Has to come before the Pajek test, whose skipping would take this banner for a `%` comment.
  if (head.substr(0, 14) == "%%MatrixMarket") return InputFormat::MatrixMarket;
  std::string_view text = head;
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() == '<') return xmlFormat(text);
  if (text.front() == '{' || text.front() == '[') return InputFormat::JSON;
  // Skips on a separate view, so that `text` can be tested afresh with `#` comments when no Pajek
  // section follows.
  const std::string_view pajek = skipSpaceAndComments(text, "%");
  if (!pajek.empty() && pajek.front() == '*') {
    const std::string section = lowered(firstWord(pajek.substr(1)));
    if (section == "vertices" || section == "network") return InputFormat::Pajek;
  }
  if (const std::optional<InputFormat> format = bracketFormat(skipSpaceAndComments(text, "#")))
    return format;
  if (looksLikeEdgeList(head)) return InputFormat::EdgeList;
  return std::nullopt;
}
