#include "DotReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <graphviz/cgraph.h>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "DotNames.h"
#include "GraphLimits.h"
#include "NumberText.h"
#include "ReadFailure.h"
#include "StreamText.h"
#include "TextPosition.h"
#include "Utf8.h"
#include "Utf8Input.h"

namespace {

// cgraph reports through one process-wide function, so the messages of the
// read in progress are gathered here, under the mutex that serialises reads.
std::mutex cgraphMutex;
std::string cgraphMessages;

int gatherMessage(char *message) {
  cgraphMessages += message;
  return 0;
}

/// Installs the message gatherer for one read and restores cgraph after it.
class CgraphSession {
public:
  CgraphSession() : lock_(cgraphMutex) {
    cgraphMessages.clear();
    previousHandler_ = agseterrf(gatherMessage);
    previousLevel_ = agseterr(AGWARN);
    agreseterrors();
  }
  ~CgraphSession() {
    agseterrf(previousHandler_);
    agseterr(previousLevel_);
  }
  CgraphSession(const CgraphSession &) = delete;
  CgraphSession &operator=(const CgraphSession &) = delete;

private:
  std::lock_guard<std::mutex> lock_;
  agusererrf previousHandler_;
  agerrlevel_t previousLevel_;
};

struct GraphCloser {
  void operator()(Agraph_t *graph) const { agclose(graph); }
};

/// cgraph's error text, e.g. "Error: syntax error in line 3 near ';'", as a
/// read error at that line: "syntax error near ';'".
ReadFailure syntaxFailure(const std::string &messages) {
  std::string text = messages;
  const std::size_t errorStart = text.find("Error");
  if (errorStart != std::string::npos) text.erase(0, errorStart + 5);
  while (!text.empty() && (text.front() == ':' || text.front() == ' ')) text.erase(0, 1);
  const std::size_t newline = text.find('\n');
  if (newline != std::string::npos) text.erase(newline);
  std::size_t line = 0;
  const std::string marker = " in line ";
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) {
    std::size_t end = at + marker.size();
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      line = line * 10 + static_cast<std::size_t>(text[end] - '0');
      ++end;
    }
    text.erase(at, end - at);
  }
  if (text.empty()) text = "syntax error";
  // cgraph names the text near the error unless the input ran out.
  if (text.rfind("syntax error", 0) == 0 && text.find(" near ") == std::string::npos)
    text = "unexpected end of file (" + text + ")";
  return ReadFailure(line, 0, text);
}

/// Splits "x,y" or "x,y,z" (optionally ending in '!') into numbers.
std::size_t splitPosition(std::string_view pos, double (&xyz)[3]) {
  if (!pos.empty() && pos.back() == '!') pos.remove_suffix(1);
  std::size_t count = 0;
  while (count < 3) {
    const std::size_t comma = pos.find(',');
    if (!parseDouble(pos.substr(0, comma), xyz[count])) return 0;
    ++count;
    if (comma == std::string_view::npos) break;
    pos.remove_prefix(comma + 1);
  }
  return count >= 2 && count <= 3 ? count : 0;
}

/// True if the text sets charset to Latin-1 (as "latin1", "latin-1", "l1" or
/// "ISO-8859-1", in any case), the one other encoding Graphviz reads.
bool declaresLatin1(std::string_view text) {
  for (std::size_t at = text.find("charset"); at != std::string_view::npos;
       at = text.find("charset", at + 1)) {
    std::size_t pos = at + 7;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos == text.size() || text[pos] != '=') continue;
    ++pos;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '"')) ++pos;
    std::string value;
    while (pos < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '-'))
      value += static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos++])));
    if (value == "latin1" || value == "latin-1" || value == "l1" || value == "iso-8859-1" ||
        value == "iso88591")
      return true;
  }
  return false;
}

class DotGraph {
public:
  DotGraph(Agraph_t *graph, GraphDocument &document) : graph_(graph), document_(document) {}

  void copy() {
    document_.directed = agisdirected(graph_);
    graphAttributes();
    const std::vector<Agnode_t *> nodes = nodesInOrder();
    nodeAttributes(nodes);
    edges(nodes);
  }

private:
  void graphAttributes() {
    for (Agsym_t *sym = agnxtattr(graph_, AGRAPH, nullptr); sym;
         sym = agnxtattr(graph_, AGRAPH, sym)) {
      const char *value = agxget(graph_, sym);
      if (value && *value) document_.graphAttributes.emplace_back(sym->name, value);
    }
  }

  std::vector<Agnode_t *> nodesInOrder() {
    std::vector<Agnode_t *> nodes;
    for (Agnode_t *n = agfstnode(graph_); n; n = agnxtnode(graph_, n)) nodes.push_back(n);
    // agfstnode walks the sequence order, which is creation order; sorting
    // keeps that true whatever the library version does.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](Agnode_t *a, Agnode_t *b) { return AGSEQ(a) < AGSEQ(b); });
    if (nodes.size() > MAX_NODES) throw ReadFailure(0, 0, tooManyNodesMessage(nodes.size()));
    document_.reserveNodes(nodes.size());
    for (Agnode_t *n : nodes) {
      vlt::node created;
      document_.declareNode(idOfDotName(agnameof(n)), created);
    }
    return nodes;
  }

  void nodeAttributes(const std::vector<Agnode_t *> &nodes) {
    for (Agsym_t *sym = agnxtattr(graph_, AGNODE, nullptr); sym;
         sym = agnxtattr(graph_, AGNODE, sym)) {
      AttributeColumn *column = nullptr;
      const bool isPos = std::strcmp(sym->name, "pos") == 0;
      AttributeColumn *coordinates[3] = {nullptr, nullptr, nullptr};
      for (std::size_t i = nodes.size(); i-- > 0;) {
        const char *value = agxget(nodes[i], sym);
        if (!value || !*value) continue;
        if (!column) column = &document_.nodeColumn(sym->name, AttributeColumn::Kind::Text);
        column->setText(i, value);
        double xyz[3];
        const std::size_t count = isPos ? splitPosition(value, xyz) : 0;
        static const char *const names[3] = {"x", "y", "z"};
        for (std::size_t d = 0; d < count; ++d) {
          if (!coordinates[d])
            coordinates[d] = &document_.nodeColumn(names[d], AttributeColumn::Kind::Number);
          coordinates[d]->setNumber(i, xyz[d]);
        }
      }
    }
  }

  void edges(const std::vector<Agnode_t *> &nodes) {
    std::vector<Agedge_t *> edges;
    for (Agnode_t *n : nodes)
      for (Agedge_t *e = agfstout(graph_, n); e; e = agnxtout(graph_, e)) edges.push_back(e);
    std::sort(edges.begin(), edges.end(),
              [](Agedge_t *a, Agedge_t *b) { return AGSEQ(a) < AGSEQ(b); });
    if (edges.size() > MAX_EDGES) throw ReadFailure(0, 0, tooManyEdgesMessage(edges.size()));
    document_.graph.reserve(0, static_cast<unsigned>(edges.size()));
    for (Agedge_t *e : edges)
      document_.graph.addEdge(document_.findNode(idOfDotName(agnameof(agtail(e)))),
                              document_.findNode(idOfDotName(agnameof(aghead(e)))));
    for (Agsym_t *sym = agnxtattr(graph_, AGEDGE, nullptr); sym;
         sym = agnxtattr(graph_, AGEDGE, sym)) {
      AttributeColumn *column = nullptr;
      for (std::size_t i = edges.size(); i-- > 0;) {
        const char *value = agxget(edges[i], sym);
        if (!value || !*value) continue;
        if (!column) column = &document_.edgeColumn(sym->name, AttributeColumn::Kind::Text);
        column->setText(i, value);
      }
    }
  }

  Agraph_t *graph_;
  GraphDocument &document_;
};

} // namespace

void DotReader::read(GraphDocument &document) {
  // Refused at the first NUL, up to which cgraph would read and stop unseen.
  std::string text = readWholeStream(in_);
  // Graphviz reads a graph that says charset=latin1 as Latin-1, others as
  // UTF-8; Latin-1 converted is UTF-8, so valid text is scanned only once.
  bool latin1 = false;
  if (invalidUtf8Offset(text) != std::string::npos) {
    latin1 = declaresLatin1(text);
    if (!latin1) requireUtf8(text); // throws at the first invalid byte
    text = latin1ToUtf8(text);
  }
  // cgraph takes a UTF-8 byte order mark for part of the first token.
  const char *start = text.c_str();
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start += 3;
  CgraphSession session;
  std::unique_ptr<Agraph_t, GraphCloser> graph(agmemread(start));
  if (!graph) {
    if (agerrors() == 0 && cgraphMessages.empty()) {
      const TextPosition end = TextPosition::of(text, text.size());
      throw ReadFailure(end.line, end.column, "no graph in the input");
    }
    throw syntaxFailure(cgraphMessages);
  }
  DotGraph(graph.get(), document).copy();
  // The text is UTF-8 now; a written copy must not claim otherwise.
  if (latin1)
    std::erase_if(document.graphAttributes,
                  [](const auto &attribute) { return attribute.first == "charset"; });
}
