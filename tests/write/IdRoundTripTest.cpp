// Every format that carries node identifiers gives them back, byte for byte,
// when our reader reads what our writer wrote: identifiers with the
// characters each format escapes, quotes, reserves or drops.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "GraphReader.h"
#include "WriteTestSupport.h"

namespace {
using namespace writetest;

const std::vector<std::string> AWKWARD_IDS = {
    "x\\ y",       "\\",        "a\\",   "\\\\",  "a\\\"b", "\\\"",    "a\\\nb", "q\"uote",
    "ap'os",       "%x",        "%3",    "\\%x",  "\\\\%",  "&amp;",   "&#92;",  "&",
    "<tag>",       "a<b>\\",    "a b",   " lead", "trail ", "ünïcödé", "日本",   "😀",
    "line\nbreak", "tab\there", "#hash", "a;b",   "a,b",    "[",       "]",      "{",
    "graph",       "node",      "-",     "--",    "1.5",    "007",     "-0",     "e"};

struct Format {
  const char *file;
  OutputFormat format;
  /// Where identifiers come back: "" for the node ids, else the node
  /// attribute that keeps them (GML's ids are integers; the text goes in "name").
  const char *idColumn = "";
};

/// The identifiers of `document` where `format` keeps them.
std::vector<std::string> idsOf(const GraphDocument &document, const Format &format) {
  if (!*format.idColumn) return document.nodeIds;
  std::vector<std::string> ids;
  const AttributeColumn *column = document.findNodeColumn(format.idColumn);
  if (!column) return ids;
  for (std::size_t i = 0; i < document.nodeIds.size(); ++i) ids.push_back(column->text(i));
  return ids;
}

class IdRoundTrip : public testing::TestWithParam<Format> {};

TEST_P(IdRoundTrip, GivesEveryIdentifierBack) {
  GraphDocument document;
  for (const std::string &id : AWKWARD_IDS) document.nodeFor(id);
  ASSERT_EQ(document.nodeIds.size(), AWKWARD_IDS.size());
  const auto n = static_cast<std::uint32_t>(AWKWARD_IDS.size());
  for (std::uint32_t i = 0; i < n; ++i)
    document.graph.addEdge(vlt::node(i), vlt::node((i + 1) % n));
  const auto layout = randomLayout(document, 1);
  ScratchFolder folder;
  writeAndRead(folder.path(GetParam().file), GetParam().format, document, *layout, false);

  GraphDocument back;
  ReadError error;
  ASSERT_TRUE(readGraphFile(folder.file(GetParam().file), std::nullopt, back, error))
      << error.toString();
  const std::vector<std::string> ids = idsOf(back, GetParam());
  ASSERT_EQ(ids, AWKWARD_IDS);
  ASSERT_EQ(back.graph.edgeCount(), n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto &[source, target] = back.graph.edgeEnds(vlt::edge(i));
    EXPECT_EQ(ids[source.id], AWKWARD_IDS[i]);
    EXPECT_EQ(ids[target.id], AWKWARD_IDS[(i + 1) % n]);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, IdRoundTrip,
                         testing::Values(Format{"g.graphml", OutputFormat::GraphML},
                                         Format{"g.gexf", OutputFormat::GEXF},
                                         Format{"g.gml", OutputFormat::GML, "name"},
                                         Format{"g.json", OutputFormat::JSON},
                                         Format{"g.dot", OutputFormat::DOT}),
                         [](const testing::TestParamInfo<Format> &info) {
                           return std::string(info.param.file).substr(2);
                         });

} // namespace
