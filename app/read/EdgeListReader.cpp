#include "EdgeListReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <utility>
#include <vector>
#include <velto/ArenaConcurrency.h>

#include "EdgeLineParser.h"
#include "EdgeListSyntax.h"
#include "GraphLimits.h"
#include "NodeLookup.h"
#include "ReadFailure.h"
#include "ReadProgress.h"
#include "TextBlocks.h"

namespace {

/// The values of one column a header names, written straight into the
/// document's edge column: numeric while every value is a number, turned
/// into text by the first that is not.
class HeaderColumn {
public:
  HeaderColumn(GraphDocument &document, const std::string &name)
      : name_(name), column_(&document.edgeColumn(name, AttributeColumn::Kind::Number)) {}

  void reserve(std::size_t edges) { column_->reserve(edges); }

  /// `number` is `text` as a number, if it reads as one.
  void add(std::size_t edge, std::string_view text, std::optional<double> number) {
    if (column_->kind() == AttributeColumn::Kind::Number && number) {
      column_->setNumber(edge, *number);
      return;
    }
    column_->convertToText();
    column_->setText(edge, text);
  }

  /// Directed or Undirected (Gephi's edge "Type") on every edge that has a value.
  std::optional<bool> commonDirection() const {
    if (column_->kind() != AttributeColumn::Kind::Text || !equalsIgnoringCase(name_, "type"))
      return std::nullopt;
    std::optional<bool> directed;
    for (std::size_t e = 0; e < column_->size(); ++e) {
      if (!column_->has(e)) continue;
      const std::string value = column_->text(e);
      const bool isDirected = equalsIgnoringCase(value, "directed");
      if (!isDirected && !equalsIgnoringCase(value, "undirected")) return std::nullopt;
      if (directed && *directed != isDirected) return std::nullopt;
      directed = isDirected;
    }
    return directed;
  }

private:
  std::string name_;
  AttributeColumn *column_;
};

/// Adds parsed edges to the document in file order: it makes the nodes as
/// the lines first name them and gathers the edges, which go into the graph
/// together at the end, each incidence list grown once.
class EdgeAssembler {
public:
  EdgeAssembler(GraphDocument &document, std::size_t denseValues)
      : document_(document), nodes_(document, denseValues) {}

  void addColumns(const HeaderLayout &header) {
    for (const auto &[index, name] : header.attributes) columns_.emplace_back(document_, name);
  }

  void reserve(std::size_t edges) {
    ends_.reserve(edges);
    for (HeaderColumn &column : columns_) column.reserve(edges);
    reservedEdges_ = edges;
  }

  /// Adds the edges of `parsed`, whose line numbers are `lineOffset` short
  /// of the file's.
  void add(const ParsedEdges &parsed, std::size_t lineOffset) {
    constexpr std::size_t AHEAD = 16;
    const std::size_t count = parsed.edges.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + AHEAD < count)
        for (const ParsedEdges::End &end : parsed.edges[i + AHEAD].ends)
          if (end.text == ParsedEdges::End::INTEGER) nodes_.prefetch(end.value);
      const ParsedEdges::Edge &edge = parsed.edges[i];
      const std::size_t line = edge.line + lineOffset;
      if (ends_.size() >= MAX_EDGES) throw ReadFailure(line, 0, tooManyEdgesMessage(MAX_EDGES + 1));
      const vlt::node source = node(edge.ends[0], parsed, line);
      const vlt::node target = node(edge.ends[1], parsed, line);
      ends_.emplace_back(source, target);
      addValues(parsed, i, ends_.size() - 1);
    }
  }

  /// Adds the edges of the stretches of a block, their nodes made on the
  /// threads of `arena`, as add() would one stretch after the other; false,
  /// with nothing added, when one stretch holds an error or an identifier
  /// that is no plain integer, or when the block's values do not suit
  /// NodeLookup::mapIntegers.
  bool addInParallel(const std::vector<ParsedEdges> &stretches, tbb::task_arena &arena) {
    std::vector<std::size_t> firstEdge(stretches.size() + 1, 0);
    for (std::size_t s = 0; s < stretches.size(); ++s) {
      if (stretches[s].error || !stretches[s].texts.empty()) return false;
      firstEdge[s + 1] = firstEdge[s] + stretches[s].edges.size();
    }
    const std::size_t count = firstEdge.back();
    if (ends_.size() + count > MAX_EDGES) return false;
    const auto eachStretch = [&](auto &&body) {
      arena.execute([&] {
        tbb::parallel_for(std::size_t(0), stretches.size(), [&](std::size_t s) {
          const std::vector<ParsedEdges::Edge> &edges = stretches[s].edges;
          for (std::size_t i = 0; i < edges.size(); ++i) body(edges[i], firstEdge[s] + i);
        });
      });
    };
    values_.resize(2 * count);
    eachStretch([&](const ParsedEdges::Edge &edge, std::size_t e) {
      values_[2 * e] = edge.ends[0].value;
      values_[2 * e + 1] = edge.ends[1].value;
    });
    const std::size_t base = ends_.size();
    ends_.resize(base + count);
    if (!nodes_.mapIntegers(values_, std::span(ends_).subspan(base), MAX_NODES, arena)) {
      ends_.resize(base);
      return false;
    }
    for (std::size_t s = 0; s < stretches.size(); ++s) addValues(stretches[s], base + firstEdge[s]);
    return true;
  }

  std::size_t edgeCount() const { return ends_.size(); }

  void finish() {
    document_.graph.addEdges(std::move(ends_));
    for (const HeaderColumn &column : columns_)
      if (const std::optional<bool> directed = column.commonDirection())
        document_.directed = *directed;
  }

private:
  /// The weight and the header's columns of edge `i` of `parsed`, which is edge `index`.
  void addValues(const ParsedEdges &parsed, std::size_t i, std::size_t index) {
    const ParsedEdges::Edge &edge = parsed.edges[i];
    if (edge.weighted) weights().setNumber(index, edge.weight);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const std::size_t field = i * columns_.size() + c;
      const std::string_view text = parsed.attributes[field];
      if (!text.empty()) columns_[c].add(index, text, parsed.attributeNumbers[field]);
    }
  }
  /// addValues for every edge of `parsed`, the first of which is edge `first`.
  void addValues(const ParsedEdges &parsed, std::size_t first) {
    if (!parsed.weighted && columns_.empty()) return;
    for (std::size_t i = 0; i < parsed.edges.size(); ++i) addValues(parsed, i, first + i);
  }

  vlt::node node(const ParsedEdges::End &end, const ParsedEdges &parsed, std::size_t line) {
    if (end.text != ParsedEdges::End::INTEGER) {
      const std::string_view id = parsed.texts[end.text];
      const vlt::node n = nodes_.find(id);
      return n.isValid() ? n : make(id, line);
    }
    const vlt::node n = nodes_.findInteger(end.value);
    if (n.isValid()) return n;
    char digits[16];
    auto [last, ec] = std::to_chars(digits, digits + sizeof digits, end.value);
    return make(std::string_view(digits, static_cast<std::size_t>(last - digits)), line);
  }

  vlt::node make(std::string_view id, std::size_t line) {
    if (document_.graph.nodeCount() >= MAX_NODES)
      throw ReadFailure(line, 0, tooManyNodesMessage(MAX_NODES + 1));
    return nodes_.add(id);
  }

  AttributeColumn &weights() {
    if (!weights_) {
      weights_ = &document_.edgeColumn("weight", AttributeColumn::Kind::Number);
      weights_->reserve(reservedEdges_);
    }
    return *weights_;
  }

  GraphDocument &document_;
  NodeLookup nodes_;
  std::vector<std::pair<vlt::node, vlt::node>> ends_;
  /// The ends of a block, as values and then as node ids.
  std::vector<std::uint32_t> values_;
  std::vector<HeaderColumn> columns_;
  AttributeColumn *weights_ = nullptr;
  std::size_t reservedEdges_ = 0;
};

/// The bytes left in a seekable stream, 0 for a pipe.
std::uint64_t remainingBytes(std::istream &in) {
  const std::istream::pos_type here = in.tellg();
  if (here == std::istream::pos_type(-1)) {
    in.clear();
    return 0;
  }
  in.seekg(0, std::ios::end);
  const std::istream::pos_type end = in.tellg();
  in.seekg(here);
  if (!in || end == std::istream::pos_type(-1) || end < here) {
    in.clear();
    in.seekg(here);
    return 0;
  }
  return static_cast<std::uint64_t>(end - here);
}

/// Reads the lines of `block` up to the first data line, which decides the
/// layout; leaves in `block` (and `firstLine`) the lines still to be parsed as
/// edges. False if the block holds no data line.
bool findLayout(std::string_view &block, std::size_t &firstLine, EdgeListLayout &layout,
                EdgeAssembler &assembler) {
  // A UTF-8 byte order mark is no part of the first line.
  if (firstLine == 1 && block.substr(0, 3) == "\xEF\xBB\xBF") block.remove_prefix(3);
  Scratch scratch;
  std::vector<Field> fields;
  while (!block.empty()) {
    const std::size_t newline = block.find('\n');
    const std::size_t length = newline == std::string_view::npos ? block.size() : newline;
    const std::string_view line = EdgeLineParser::checkedLine(block.substr(0, length), firstLine);
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    if (firstLine == 1 && start < line.size()) refuseOtherFormat(line, firstLine, start);
    if (start < line.size() && line[start] != '#' && line[start] != '%') {
      refuseOtherFormat(line, firstLine, start);
      layout.separator = separatorOf(line);
      splitAllFields(line, layout.separator, scratch, fields);
      for (const Field &field : fields) EdgeLineParser::checkFieldLength(field, firstLine);
      layout.header = headerOf(fields);
      if (!layout.header) return true; // the line is an edge: it stays in the block
      assembler.addColumns(*layout.header);
      block.remove_prefix(std::min(block.size(), length + 1));
      ++firstLine;
      return true;
    }
    block.remove_prefix(std::min(block.size(), length + 1));
    ++firstLine;
  }
  return false;
}

/// Cuts blocks into stretches of whole lines and parses them, in parallel
/// when there are several.
class BlockParser {
public:
  BlockParser(const EdgeListLayout &layout, const EdgeListOptions &options)
      : parser_(layout), options_(options), arena_(vlt::arenaConcurrency(options.threads)) {}

  /// The threads that parse, for the work that follows on the parsed stretches.
  tbb::task_arena &arena() { return arena_; }
  /// Whether to share out more than the parsing.
  bool parallel() const { return options_.threads != 1; }

  /// The stretches of `block`, parsed.
  std::vector<ParsedEdges> &parse(std::string_view block) {
    const std::size_t most =
        options_.threads == 1 ? 1 : 4 * static_cast<std::size_t>(arena_.max_concurrency());
    const std::size_t count = std::clamp<std::size_t>(
        block.size() / std::max<std::size_t>(options_.stretchBytes, 1), 1, most);
    cutIntoStretches(block, count);
    if (stretches_.size() < texts_.size()) stretches_.resize(texts_.size());
    const auto parseOne = [&](std::size_t i) {
      stretches_[i].clear();
      parser_.parse(texts_[i], 1, stretches_[i]);
    };
    if (texts_.size() == 1)
      parseOne(0);
    else
      arena_.execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, texts_.size(), 1),
            [&](const tbb::blocked_range<std::size_t> &range) {
              for (std::size_t i = range.begin(); i < range.end(); ++i) parseOne(i);
            },
            tbb::simple_partitioner());
      });
    stretches_.resize(texts_.size());
    return stretches_;
  }

private:
  void cutIntoStretches(std::string_view block, std::size_t count) {
    texts_.clear();
    std::size_t begin = 0;
    for (std::size_t k = 1; k <= count && begin < block.size(); ++k) {
      std::size_t end = k == count ? block.size() : std::max(begin, block.size() * k / count);
      if (end < block.size()) {
        const std::size_t newline = block.find('\n', end);
        end = newline == std::string_view::npos ? block.size() : newline + 1;
      }
      if (end > begin) texts_.push_back(block.substr(begin, end - begin));
      begin = end;
    }
  }

  EdgeLineParser parser_;
  const EdgeListOptions &options_;
  tbb::task_arena arena_;
  std::vector<std::string_view> texts_;
  std::vector<ParsedEdges> stretches_;
};

/// Adds the stretches' edges one after the other, and throws the first
/// error; the first stretch begins `lineOffset` lines into the file.
void addInTurn(const std::vector<ParsedEdges> &stretches, std::size_t lineOffset,
               EdgeAssembler &assembler) {
  for (const ParsedEdges &stretch : stretches) {
    assembler.add(stretch, lineOffset);
    if (stretch.error) {
      ReadError error = *stretch.error;
      error.line += lineOffset;
      throw ReadFailure(error.line, error.column, error.message);
    }
    lineOffset += stretch.lines;
  }
}

} // namespace

void EdgeListReader::read(GraphDocument &document) {
  const std::uint64_t total = remainingBytes(in_);
  TextBlocks blocks(in_, options_.blockBytes);
  // Integer ids up to a sixteenth of the input's bytes take the dense table at once.
  EdgeAssembler assembler(document, static_cast<std::size_t>(total / 16));
  EdgeListLayout layout;
  bool haveLayout = false;
  std::optional<BlockParser> parser;
  std::string_view block;
  std::size_t firstLine = 0;
  bool reserved = false;
  while (blocks.next(block, firstLine)) {
    if (!haveLayout) {
      haveLayout = findLayout(block, firstLine, layout, assembler);
      if (!haveLayout) continue;
      parser.emplace(layout, options_);
    }
    const std::vector<ParsedEdges> &stretches = parser->parse(block);
    if (!parser->parallel() || !assembler.addInParallel(stretches, parser->arena()))
      addInTurn(stretches, firstLine - 1, assembler);
    // The first block tells how many bytes an edge takes: room for all of
    // them at once keeps the edge array from growing (and its copies) twice.
    if (!reserved && total > 0 && blocks.bytesRead() > 0) {
      const double perByte =
          static_cast<double>(assembler.edgeCount()) / static_cast<double>(blocks.bytesRead());
      assembler.reserve(static_cast<std::size_t>(
          std::min<double>(perByte * static_cast<double>(total) * 1.02 + 1024, MAX_EDGES)));
      reserved = true;
    }
    if (progress_ && !progress_->bytesRead(blocks.bytesRead()))
      throw ReadFailure(0, 0, READ_CANCELLED);
  }
  assembler.finish();
}
