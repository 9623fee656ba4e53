// Each format read from a small file that uses its features: ids and their
// order, edge ends in file order, directedness and attributes.
#include <gtest/gtest.h>

#include <cmath>

#include "ReadTestSupport.h"

namespace {

// Runs one parameterised test per row of a table of expected documents. validFiles() holds the
// rows; the test reads the row's file through readFixture and compares the resulting document with
// it. Directedness, node ids, edge ends and graph attributes are compared in full, while attribute
// values are only sampled, so a column that no row mentions passes unnoticed. A row's lists depend
// on each other: the index of a node or edge value is a position in that row's ids or edges, so
// reordering those lists means renumbering the values.
enum class On { Node, Edge };
using Kind = AttributeColumn::Kind;

/// One attribute value; `text` nullptr means the element has no value.
struct Value {
  // Selects the node or the edge columns for the lookup, because one name can occur in both:
  // attributes.graphml has a "note" on nodes and another on edges.
  On on;
  // The column must exist even when the element is expected to have no value in it.
  const char *column;
  // Counts from 0 in reading order and is not the id in the file: in positions.gml the node with
  // id "3" has index 2.
  std::size_t index;
  // Belongs to the whole column, so values of the same column must agree on it. It can differ
  // between formats: "weight" is Text in order.dot and Number in weighted.edges.
  Kind kind;
  // Numbers are compared in their text form too, so the spelling counts: "3", "0.25" or "-inf".
  const char *text;
};

// An aggregate filled by position: the rows below rely on the order of these members.
struct ValidFile {
  // Must start with the six characters "valid/", which the test name leaves out.
  const char *file;
  bool directed;
  // Order matters: order.dot expects "c" first although its first edge runs from "a" to "b".
  std::vector<std::string> ids;
  // Pairs of node ids, not indexes. The order within a pair is compared for undirected files as
  // well: symmetric.mtx must give 2 to 1, not 1 to 2.
  std::vector<std::pair<std::string, std::string>> edges;
  std::vector<Value> values;
  // Name and value pairs, compared in order; an empty list demands that the document has none.
  std::vector<std::pair<std::string, std::string>> graphAttributes;
};

// The table is a local static, built on the first call, so it is ready whenever the suite
// instantiation below asks for it, whatever the order of static initialisation.
const std::vector<ValidFile> &validFiles() {
  static const std::vector<ValidFile> files{
      {"valid/attributes.graphml",
       true,
       {"b", "a", "outer", "inner1"},
       {{"b", "a"}, {"a", "inner1"}, {"outer", "b"}},
       {{On::Node, "label", 0, Kind::Text, "Bee"},
        {On::Node, "label", 2, Kind::Text, nullptr},
        {On::Node, "size", 0, Kind::Number, "3"},
        {On::Node, "size", 1, Kind::Number, "1.5"},
        {On::Node, "size", 3, Kind::Number, "1.5"},
        {On::Node, "note", 3, Kind::Text, "nested"},
        {On::Node, "note", 0, Kind::Text, nullptr},
        {On::Edge, "weight", 0, Kind::Number, "2.5"},
        {On::Edge, "weight", 1, Kind::Number, nullptr},
        {On::Edge, "weight", 2, Kind::Number, "-inf"},
        {On::Edge, "note", 2, Kind::Text, "loose"}},
       {{"description", "A small test graph & its keys"}}},
      {"valid/positions.gml",
       true,
       {"10", "b", "3"},
       {{"10", "b"}, {"3", "10"}},
       {{On::Node, "label", 0, Kind::Text, "ten"},
        {On::Node, "label", 1, Kind::Text, "7"},
        {On::Node, "label", 2, Kind::Text, "three\nlines"},
        {On::Node, "x", 0, Kind::Number, "1.5"},
        {On::Node, "x", 1, Kind::Number, "nan"},
        {On::Node, "y", 1, Kind::Number, "-inf"},
        {On::Node, "z", 0, Kind::Number, "0"},
        {On::Node, "z", 1, Kind::Number, nullptr},
        {On::Node, "graphics.fill", 0, Kind::Text, "#ff0000"},
        {On::Edge, "value", 0, Kind::Number, "2"},
        {On::Edge, "value", 1, Kind::Number, "0.5"},
        {On::Edge, "graphics.Line.point.x", 1, Kind::Number, "1"}},
       {{"name", "positions & labels"}}},
      {"valid/order.dot",
       true,
       {"c", "a", "b", "d"},
       {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"a", "d"}},
       {{On::Node, "pos", 0, Kind::Text, "1,2"},
        {On::Node, "pos", 3, Kind::Text, "4.5,-1,2!"},
        {On::Node, "x", 0, Kind::Number, "1"},
        {On::Node, "y", 3, Kind::Number, "-1"},
        {On::Node, "z", 3, Kind::Number, "2"},
        {On::Node, "z", 0, Kind::Number, nullptr},
        {On::Node, "x", 1, Kind::Number, nullptr},
        {On::Node, "shape", 3, Kind::Text, "box"},
        {On::Edge, "weight", 0, Kind::Text, "3"},
        {On::Edge, "color", 2, Kind::Text, "red"},
        {On::Edge, "color", 0, Kind::Text, nullptr}},
       {{"label", "ordering"}}},
      {"valid/weighted.edges",
       false,
       {"n1", "n2", "n3", "n4"},
       {{"n1", "n2"}, {"n2", "n3"}, {"n3", "n1"}, {"n4", "n4"}},
       {{On::Edge, "weight", 0, Kind::Number, "1.5"},
        {On::Edge, "weight", 2, Kind::Number, "0.25"},
        {On::Edge, "weight", 3, Kind::Number, nullptr}},
       {}},
      {"valid/quoted.csv",
       false,
       {"New York", "Boston", "Los Angeles"},
       {{"New York", "Boston"}, {"Boston", "Los Angeles"}},
       {},
       {}},
      {"valid/spaces.tsv",
       false,
       {"New York", "Boston", "San Jose"},
       {{"New York", "Boston"}, {"Boston", "San Jose"}},
       {{On::Edge, "weight", 1, Kind::Number, "20"}},
       {}},
      {"valid/symmetric.mtx",
       false,
       {"1", "2", "3", "4"},
       {{"2", "1"}, {"3", "1"}, {"4", "4"}},
       {{On::Edge, "weight", 0, Kind::Number, "0.5"},
        {On::Edge, "weight", 1, Kind::Number, "-100"}},
       {}},
      {"valid/pattern.mtx", true, {"1", "2", "3"}, {{"1", "3"}, {"2", "1"}}, {}, {}},
      {"valid/nodelink.json",
       false,
       {"1", "b", "3.0"},
       {{"1", "b"}, {"b", "3.0"}},
       {{On::Node, "x", 0, Kind::Number, "0.5"},
        {On::Node, "y", 1, Kind::Number, "3"},
        {On::Node, "label", 1, Kind::Text, "2"},
        {On::Node, "label", 2, Kind::Text, nullptr},
        {On::Node, "flag", 1, Kind::Text, "true"},
        {On::Edge, "weight", 0, Kind::Number, "2.5"},
        {On::Edge, "kind", 1, Kind::Text, nullptr}},
       {{"name", "node-link"}}},
      {"valid/d3.json",
       false,
       {"0", "1", "2"},
       {{"1", "0"}, {"2", "0"}},
       {{On::Node, "name", 2, Kind::Text, "Mlle.Baptistine"},
        {On::Node, "group", 1, Kind::Number, "1"},
        {On::Edge, "value", 1, Kind::Number, "8"}},
       {}},
      {"valid/network.net",
       true,
       {"1", "2", "3", "4", "5"},
       {{"1", "2"}, {"4", "1"}, {"2", "3"}, {"5", "1"}, {"5", "2"}},
       {{On::Node, "label", 0, Kind::Text, "first node"},
        {On::Node, "label", 1, Kind::Text, "second"},
        {On::Node, "label", 2, Kind::Text, nullptr},
        {On::Node, "label", 3, Kind::Text, "fourth"},
        {On::Node, "x", 0, Kind::Number, "0.1"},
        {On::Node, "y", 1, Kind::Number, "0.4"},
        {On::Node, "z", 0, Kind::Number, "0.5"},
        {On::Node, "z", 1, Kind::Number, nullptr},
        {On::Node, "x", 3, Kind::Number, nullptr},
        {On::Edge, "weight", 0, Kind::Number, "2.5"},
        {On::Edge, "weight", 1, Kind::Number, nullptr},
        {On::Edge, "weight", 2, Kind::Number, "-1"}},
       {{"name", "two sections"}}},
      {"valid/layout.gexf",
       true,
       {"a", "b", "c"},
       {{"a", "b"}, {"c", "a"}},
       {{On::Node, "label", 0, Kind::Text, "\u00c9mile"},
        {On::Node, "label", 1, Kind::Text, nullptr},
        {On::Node, "label", 2, Kind::Text, "inner"},
        {On::Node, "group", 0, Kind::Number, "3"},
        {On::Node, "group", 2, Kind::Number, "7"},
        {On::Node, "kind", 0, Kind::Text, "core"},
        {On::Node, "kind", 1, Kind::Text, nullptr},
        {On::Node, "x", 0, Kind::Number, "-12.5"},
        {On::Node, "y", 1, Kind::Number, "-1.25"},
        {On::Node, "z", 0, Kind::Number, "0"},
        {On::Node, "z", 1, Kind::Number, nullptr},
        {On::Edge, "weight", 0, Kind::Number, "2.5"},
        {On::Edge, "weight", 1, Kind::Number, nullptr},
        {On::Edge, "label", 1, Kind::Text, "back"},
        {On::Edge, "strength", 1, Kind::Number, "0.75"}},
       {{"creator", "Gephi"}}},
  };
  return files;
}

class ValidFileTest : public testing::TestWithParam<ValidFile> {};

TEST_P(ValidFileTest, ReadsIdsEdgesAndAttributes) {
  const ValidFile &expected = GetParam();
  const ReadOutcome outcome = readFixture(expected.file);
  // Stops here on a failed read, so that the reader's own message is reported instead of a series
  // of mismatches.
  ASSERT_TRUE(outcome.ok) << outcome.error.toString();
  const GraphDocument &document = *outcome.document;
  EXPECT_EQ(document.directed, expected.directed);
  EXPECT_EQ(document.nodeIds, expected.ids);
  // The id list and the graph are separate parts of the document and have to agree on the number
  // of nodes.
  EXPECT_EQ(document.graph.nodeCount(), expected.ids.size());
  EXPECT_EQ(edgeEnds(document), expected.edges);
  EXPECT_EQ(document.graphAttributes, expected.graphAttributes);
  for (const Value &value : expected.values) {
    const AttributeColumn *column = value.on == On::Node ? document.findNodeColumn(value.column)
                                                         : document.findEdgeColumn(value.column);
    // Must be fatal, as the column is dereferenced next; the remaining values of this file are
    // then not checked.
    ASSERT_NE(column, nullptr) << value.column;
    EXPECT_EQ(column->kind(), value.kind) << value.column;
    if (value.text) {
      // Presence is checked apart from the text, so that a value counts as stored for this element
      // and not merely as readable.
      EXPECT_TRUE(column->has(value.index)) << value.column << " " << value.index;
      EXPECT_EQ(column->text(value.index), value.text) << value.column << " " << value.index;
    } else {
      EXPECT_FALSE(column->has(value.index)) << value.column << " " << value.index;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ValidFileTest, testing::ValuesIn(validFiles()),
                         [](const testing::TestParamInfo<ValidFile> &info) {
                           std::string name = std::string(info.param.file).substr(6);
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs unique names. Keeping the extension helps: "valid/order.dot"
                           // becomes "order_dot". The cast is needed because isalnum is undefined
                           // for negative char values.
                           for (char &c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

} // namespace
