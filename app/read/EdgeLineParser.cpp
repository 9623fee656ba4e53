/*
 * Turns a stretch of text into edge records, line by line: each line is checked, split into fields
 * and appended to the caller's ParsedEdges. Integer ends are stored by value and others as an
 * index into the texts. These and the attributes are string views, so the characters behind them
 * must outlive the result. A bad line throws inside, and parse() turns that into a recorded error,
 * so no ReadFailure leaves it.
 */
#include "EdgeLineParser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "NodeLookup.h"
#include "NumberText.h"
#include "ReadFailure.h"
#include "TextBlocks.h"
#include "Utf8Input.h"

// Must run before a ParsedEdges is used again, since parse() only appends and never resets an
// earlier error.
void ParsedEdges::clear() {
  edges.clear();
  texts.clear();
  attributes.clear();
  attributeNumbers.clear();
  scratch.clear();
  error.reset();
  weighted = false;
  lines = 0;
}

std::string_view EdgeLineParser::checkedLine(std::string_view raw, std::size_t lineNumber) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  TextBlocks::checkLine(raw, lineNumber);
  requireUtf8Line(raw, lineNumber);
  return raw;
}

void EdgeLineParser::checkFieldLength(const Field &field, std::size_t lineNumber) {
  if (field.text.size() > MAX_FIELD_BYTES)
    throw ReadFailure(lineNumber, field.column,
                      "field longer than " + std::to_string(MAX_FIELD_BYTES) + " bytes");
}

void EdgeLineParser::parse(std::string_view text, std::size_t firstLine, ParsedEdges &out) const {
  std::vector<Field> fields;
  std::size_t lineNumber = firstLine;
  try {
    while (!text.empty()) {
      const std::size_t newline = text.find('\n');
      const std::size_t length = newline == std::string_view::npos ? text.size() : newline;
      parseLine(checkedLine(text.substr(0, length), lineNumber), lineNumber, out, fields);
      // The last line may lack its newline, and length + 1 would then pass the end: for a final "3
      // 4" it is 4 with 3 bytes left.
      text.remove_prefix(std::min(text.size(), length + 1));
      ++lineNumber;
    }
    out.lines = lineNumber - firstLine;
  } catch (const ReadFailure &failure) {
    // Edges of the lines before the bad one stay in `out`, so the caller can still add them;
    // `lines` is not updated.
    out.error = failure.error();
  }
}

ParsedEdges::End EdgeLineParser::endOf(const Field &field, std::size_t lineNumber,
                                       ParsedEdges &out) const {
  checkFieldLength(field, lineNumber);
  std::uint32_t value = 0;
  if (NodeLookup::integerId(field.text, value)) return {value, ParsedEdges::End::INTEGER};
  if (field.text.empty()) throw ReadFailure(lineNumber, field.column, "empty node identifier");
  out.texts.push_back(field.text);
  // Repeated identifiers are not merged here: each occurrence gets its own entry.
  return {0, static_cast<std::uint32_t>(out.texts.size() - 1)};
}

void EdgeLineParser::parseLine(std::string_view line, std::size_t lineNumber, ParsedEdges &out,
                               std::vector<Field> &fields) const {
  std::size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  if (start == line.size() || line[start] == '#' || line[start] == '%') return;
  ParsedEdges::Edge edge{};
  edge.line = lineNumber;
  if (!layout_.header) {
    std::array<Field, FIELDS_USED> few;
    const std::size_t count = splitFields(line, layout_.separator, out.scratch, few);
    if (count < 2)
      throw ReadFailure(lineNumber, few[0].column, "expected two node identifiers on the line");
    edge.ends[0] = endOf(few[0], lineNumber, out);
    edge.ends[1] = endOf(few[1], lineNumber, out);
    if (count >= 3) {
      checkFieldLength(few[2], lineNumber);
      if (!parseDouble(few[2].text, edge.weight))
        throw ReadFailure(lineNumber, few[2].column,
                          "bad number '" + std::string(few[2].text) + "' for the edge weight");
      edge.weighted = true;
      out.weighted = true;
    }
    out.edges.push_back(edge);
    return;
  }
  const HeaderLayout &header = *layout_.header;
  splitAllFields(line, layout_.separator, out.scratch, fields);
  // Indexes count from 0, so with source 0 and target 3 a line of three fields is refused.
  if (fields.size() <= std::max(header.source, header.target))
    throw ReadFailure(lineNumber, fields.empty() ? 1 : fields.back().column,
                      "expected the source and target columns that the header names");
  edge.ends[0] = endOf(fields[header.source], lineNumber, out);
  edge.ends[1] = endOf(fields[header.target], lineNumber, out);
  for (const auto &[index, name] : header.attributes) {
    if (index >= fields.size()) {
      // Placeholders keep the same number of entries per edge, because readers find column c of
      // edge i at i * columns + c: with 3 columns, column 1 of edge 2 is entry 7.
      out.attributes.emplace_back();
      out.attributeNumbers.emplace_back();
      continue;
    }
    checkFieldLength(fields[index], lineNumber);
    out.attributes.push_back(fields[index].text);
    double number = 0;
    out.attributeNumbers.push_back(parseDouble(fields[index].text, number)
                                       ? std::optional<double>(number)
                                       : std::nullopt);
  }
  // Pushed last, so a line that throws midway leaves no half-filled edge.
  out.edges.push_back(edge);
}
