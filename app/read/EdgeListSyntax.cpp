/*
 * Splits edge-list lines into fields and judges the first line of a file: its separator, whether
 * it is a header, and whether it belongs to another format. Both splitters run the same walk,
 * forEachField, which hands quoted text to quotedField; one stops after FIELDS_USED fields, the
 * other takes the whole line. Field texts are views into the line or, where a doubled quote had to
 * be undone, into the caller's Scratch, so both must outlive the fields. The functions keep
 * nothing between calls.
 */
#include "EdgeListSyntax.h"

#include <cctype>
#include <cstdint>

#include "NumberText.h"
#include "ReadFailure.h"

namespace {

/// The field that starts with the '"' at `open`: as in RFC 4180 it runs to
/// the next lone '"', holds separators and spaces, and "" in it is one quote.
/// Gives its text and the position after the closing quote; false when the
/// quote is never closed (the field is then read as it stands).
bool quotedField(std::string_view line, std::size_t open, Scratch &scratch, std::string_view &text,
                 std::size_t &after) {
  bool doubled = false;
  std::size_t close = open + 1;
  for (; close < line.size(); ++close) {
    if (line[close] != '"') continue;
    if (close + 1 < line.size() && line[close + 1] == '"') {
      doubled = true;
      ++close;
      continue;
    }
    break;
  }
  if (close >= line.size()) return false;
  text = line.substr(open + 1, close - open - 1);
  after = close + 1;
  if (doubled) {
    // A deque leaves its strings in place as it grows, so the views handed out for earlier fields
    // stay valid; a vector could move them.
    std::string &unescaped = scratch.emplace_back();
    for (std::size_t i = 0; i < text.size(); ++i) {
      unescaped += text[i];
      // Copies one quote of a pair and steps over the other: a""b becomes a"b.
      if (text[i] == '"') ++i;
    }
    text = unescaped;
  }
  return true;
}

/// Calls `sink(field)` for each field of `line`, at most `most` of them;
/// returns how many it found.
template <typename Sink>
std::size_t forEachField(std::string_view line, Separator separator, std::size_t most,
                         Scratch &scratch, Sink &&sink) {
  std::size_t count = 0;
  std::size_t pos = 0;
  const std::size_t size = line.size();
  std::string_view quoted;
  std::size_t after = 0;
  if (separator == Separator::Whitespace) {
    while (count < most) {
      while (pos < size && isBlank(line[pos])) ++pos;
      // Trailing blanks end the line without an empty field, unlike a trailing tab or comma below.
      if (pos == size) break;
      const std::size_t start = pos;
      if (line[pos] == '"' && quotedField(line, pos, scratch, quoted, after)) {
        sink(Field{quoted, start + 1});
        pos = after;
      } else {
        while (pos < size && !isBlank(line[pos])) ++pos;
        sink(Field{line.substr(start, pos - start), start + 1});
      }
      ++count;
      while (pos < size && !isBlank(line[pos])) ++pos; // text glued to a closing quote
    }
    return count;
  }
  const char mark = separator == Separator::Tab ? '\t' : ',';
  // With `<=` a trailing separator yields its empty last field: for `a,` pos reaches 2, the size,
  // and an empty field follows; pos then becomes 3 and the loop ends. An empty line gives one
  // empty field.
  while (count < most && pos <= size) {
    std::size_t stop = line.find(mark, pos);
    if (stop == std::string_view::npos) stop = size;
    std::size_t first = pos;
    while (first < stop && isBlank(line[first])) ++first;
    if (first < stop && line[first] == '"' && quotedField(line, first, scratch, quoted, after)) {
      sink(Field{quoted, first + 1});
      ++count;
      // Searches again from behind the closing quote, since the mark found above may lie inside
      // the quotes. Text between the quote and the next mark is dropped.
      stop = line.find(mark, after);
      if (stop == std::string_view::npos) break;
      pos = stop + 1;
      continue;
    }
    std::size_t last = stop;
    while (last > first && isBlank(line[last - 1])) --last;
    sink(Field{line.substr(first, last - first), first + 1});
    ++count;
    pos = stop + 1;
  }
  return count;
}

bool namesSource(std::string_view name) {
  for (std::string_view known : {"source", "from", "src", "node1"})
    if (equalsIgnoringCase(name, known)) return true;
  return false;
}

bool namesTarget(std::string_view name) {
  for (std::string_view known : {"target", "to", "dst", "node2"})
    if (equalsIgnoringCase(name, known)) return true;
  return false;
}

} // namespace

// Lowers only `a`, so `b` must already be in lower case. The cast matters for bytes above 127: as
// negative values they would be undefined input to tolower.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// A tab settles the answer at once, while a comma is only remembered, because a tab may still
// follow it.
Separator separatorOf(std::string_view line) {
  Scratch scratch;
  bool comma = false;
  bool fieldStart = true;
  for (std::size_t pos = 0; pos < line.size(); ++pos) {
    std::string_view quoted;
    std::size_t after = 0;
    if (line[pos] == '"' && fieldStart && quotedField(line, pos, scratch, quoted, after)) {
      // The loop's ++pos then lands on the first byte after the closing quote.
      pos = after - 1;
      fieldStart = false;
      continue;
    }
    if (line[pos] == '\t') return Separator::Tab;
    comma = comma || line[pos] == ',';
    // A quote opens a field only at the start of the line or after a space or comma; within a
    // word, as in 5"x, it is an ordinary character.
    fieldStart = line[pos] == ' ' || line[pos] == ',';
  }
  return comma ? Separator::Comma : Separator::Whitespace;
}

std::size_t splitFields(std::string_view line, Separator separator, Scratch &scratch,
                        std::array<Field, FIELDS_USED> &fields) {
  // Callers must go by the returned count, as later entries are stale or hold the dropped empty
  // field. `a,b,` gives 2, and `a,` also gives 2, with an empty second field.
  std::size_t count = 0;
  forEachField(line, separator, FIELDS_USED, scratch,
               [&](const Field &field) { fields[count++] = field; });
  // A trailing separator leaves an empty last field that is no value.
  if (count > 0 && fields[count - 1].text.empty() && count > 2) --count;
  return count;
}

void splitAllFields(std::string_view line, Separator separator, Scratch &scratch,
                    std::vector<Field> &fields) {
  fields.clear();
  forEachField(line, separator, SIZE_MAX, scratch,
               [&](const Field &field) { fields.push_back(field); });
}

// `weight,from,to` gives source 1, target 2 and attribute 0 "weight". `a,b,kind` names no ends but
// has a third field that is no number, so the ends stay 0 and 1 and attribute 2 is "kind". Two
// columns with other names are not taken for a header.
std::optional<HeaderLayout> headerOf(const std::vector<Field> &fields) {
  HeaderLayout layout;
  std::optional<std::size_t> source, target;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!source && namesSource(fields[i].text))
      source = i;
    else if (!target && namesTarget(fields[i].text))
      target = i;
  }
  double number = 0;
  const bool named = source && target;
  if (!named && !(fields.size() >= 3 && !parseDouble(fields[2].text, number))) return std::nullopt;
  if (named) {
    layout.source = *source;
    layout.target = *target;
  }
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (i != layout.source && i != layout.target && !fields[i].text.empty())
      layout.attributes.emplace_back(i, std::string(fields[i].text));
  return layout;
}

// `start` must index a byte of the line, because front() needs a non-empty rest.
void refuseOtherFormat(std::string_view line, std::size_t lineNumber, std::size_t start) {
  const std::string_view rest = line.substr(start);
  const char *format = nullptr;
  if (rest.front() == '{' || rest.front() == '[')
    format = "JSON";
  else if (rest.front() == '<')
    format = "XML (GraphML or GEXF)";
  else if (rest.front() == '*' && (equalsIgnoringCase(rest.substr(0, 9), "*vertices") ||
                                   equalsIgnoringCase(rest.substr(0, 8), "*network")))
    format = "a Pajek network";
  else if (rest.substr(0, 14) == "%%MatrixMarket")
    format = "a Matrix Market file";
  else {
    // The word stops at a blank or bracket, so `digraph{` and `graph [` both match. A bracket is
    // required because a node may itself be called graph: `graph 5` remains an edge.
    const std::size_t end = rest.find_first_of(" \t[{");
    const std::string_view word = rest.substr(0, end);
    const bool opens = rest.find_first_of("[{") != std::string_view::npos;
    if (opens && (equalsIgnoringCase(word, "graph") || equalsIgnoringCase(word, "digraph") ||
                  equalsIgnoringCase(word, "strict")))
      format = "GML or DOT";
  }
  if (format)
    throw ReadFailure(lineNumber, start + 1,
                      std::string("this is ") + format + ", not an edge list");
}
