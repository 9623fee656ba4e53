// Positions and attributes survive a write and a read of every text format.
#include <bit>
#include <gtest/gtest.h>

#include "ExactNumberText.h"
#include "GraphReader.h"
#include "ProgramRun.h"
#include "WriteTestSupport.h"

namespace {
using namespace writetest;

struct TextCase {
  const char *file;
  OutputFormat format;
  bool is3D;
};
// DOT is listed twice because its positions have two numbers in 2D and three in 3D.
const TextCase TEXT_CASES[] = {
    {"p.csv", OutputFormat::CSV, false},   {"p.tsv", OutputFormat::TSV, false},
    {"p.json", OutputFormat::JSON, false}, {"p.graphml", OutputFormat::GraphML, true},
    {"p.gml", OutputFormat::GML, true},    {"p.gexf", OutputFormat::GEXF, true},
    {"p.dot", OutputFormat::DOT, false},   {"p3.gv", OutputFormat::DOT, true}};

// Passes no format, so the reader has to settle it without help. The result is never null: after a
// failed read the test is marked as failed and the document comes back as the reader left it, so
// callers check the counts before indexing.
std::unique_ptr<GraphDocument> readBack(const std::filesystem::path &path) {
  auto document = std::make_unique<GraphDocument>();
  ReadError error;
  EXPECT_TRUE(readGraphFile(path.string(), std::nullopt, *document, error)) << error.toString();
  return document;
}

// Each pass takes the text up to the next comma and moves one past it, and the remainder is added
// after the loop. "1.5,-2" gives 1.5 in the loop and -2 at the end, so there is always one value
// more than commas.
std::vector<float> splitPos(const std::string &pos) {
  std::vector<float> values;
  std::size_t start = 0;
  for (std::size_t comma; (comma = pos.find(',', start)) != std::string::npos; start = comma + 1)
    values.push_back(parseFloat(pos.substr(start, comma - start)));
  values.push_back(parseFloat(pos.substr(start)));
  return values;
}

/// Positions in file order as the velto readers (or, for tables, a CSV parser) see them.
std::vector<vlt::Coord> positionsIn(const std::filesystem::path &path, OutputFormat format) {
  // The tables go through the test's own parser and not through the graph reader used for the
  // other formats.
  if (format == OutputFormat::CSV || format == OutputFormat::TSV)
    return readPositionTable(fileText(path), format == OutputFormat::CSV ? ',' : '\t').positions;
  const auto document = readBack(path);
  std::vector<vlt::Coord> positions(document->graph.nodeCount());
  if (format == OutputFormat::DOT) {
    const AttributeColumn *pos = document->findNodeColumn("pos");
    EXPECT_NE(pos, nullptr);
    // A missing column has already failed the expectation above; testing the pointer here lets the
    // function return instead of crashing.
    for (std::size_t i = 0; pos && i < positions.size(); ++i) {
      const auto values = splitPos(pos->text(i));
      for (std::size_t axis = 0; axis < values.size() && axis < 3; ++axis)
        positions[i][axis] = values[axis];
    }
    return positions;
  }
  for (unsigned axis = 0; axis < 3; ++axis) {
    // Axis 0, 1 and 2 become the column names "x", "y" and "z".
    const AttributeColumn *column = document->findNodeColumn(std::string(1, char('x' + axis)));
    EXPECT_NE(column, nullptr) << "axis " << axis;
    // A missing number turns into NaN, whose bits don't match those of an ordinary coordinate, so
    // the caller notices the gap.
    for (std::size_t i = 0; column && i < positions.size(); ++i)
      positions[i][axis] = static_cast<float>(column->number(i).value_or(NAN));
  }
  return positions;
}

TEST(TextFormats, PositionsReadBackBitForBit) {
  ScratchFolder folder;
  auto document = awkwardDocument();
  auto layout = awkwardLayout(*document);
  // DOT scales positions to points (DotScaleTest); at scale 1 they are the layout's.
  DrawOptions unscaled;
  unscaled.dotScale = 1;
  for (const TextCase &c : TEXT_CASES) {
    SCOPED_TRACE(c.file);
    writeAndRead(folder.path(c.file), c.format, *document, *layout, c.is3D, unscaled);
    const auto positions = positionsIn(folder.path(c.file), c.format);
    // Must stop on a mismatch, because the node ids index this list below.
    ASSERT_EQ(positions.size(), document->graph.nodeCount());
    // Pos in 2D DOT has no z; every other format prints z even in 2D.
    const unsigned axes = c.format == OutputFormat::DOT && !c.is3D ? 2 : 3;
    // Comparing bits is stricter than comparing values: it tells -0 from 0, which == treats as
    // equal.
    for (vlt::node n : document->graph.nodes())
      for (unsigned axis = 0; axis < axes; ++axis)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(positions[n.id][axis]),
                  std::bit_cast<std::uint32_t>(layout->getNodeValue(n)[axis]))
            << "node " << n.id << " axis " << axis;
  }
}

TEST(TextFormats, CsvQuotesOnlyIdentifiersThatNeedIt) {
  ScratchFolder folder;
  auto document = awkwardDocument();
  auto layout = std::make_unique<vlt::LayoutProperty>(&document->graph);
  // Only node 1 gets a position; the others are expected to be written as zeros.
  layout->setNodeValue(vlt::node(1), vlt::Coord(0.5f, -2, 0));
  // The comma, the quotes and the line break each force quoting, and a quote inside a quoted field
  // is doubled. Plain ids and all numbers stay bare.
  EXPECT_EQ(writeAndRead(folder.path("q.csv"), OutputFormat::CSV, *document, *layout, false),
            "id,x,y,z\n"
            "plain,0,0,0\n"
            "\"with,comma \"\"quoted\"\"\",0.5,-2,0\n"
            "\"line\nbreak\tand tab\",0,0,0\n"
            "node,0,0,0\n");
  const std::string tsv =
      writeAndRead(folder.path("q.tsv"), OutputFormat::TSV, *document, *layout, false);
  // The header takes up characters 0 to 8 with its line break, so a search from 9 finds the end of
  // the first data row.
  EXPECT_EQ(tsv.substr(0, tsv.find('\n', 9) + 1), "id\tx\ty\tz\nplain\t0\t0\t0\n");
  // The id that contains a tab and a line break must come back as one field, although the tab is
  // the separator here.
  EXPECT_EQ(readPositionTable(tsv, '\t').ids, document->nodeIds);
}

// Rows are made in pieces on several threads: past a whole batch of them
// they still come in node order, each as one thread would write it.
TEST(TextFormats, CsvOfManyNodesKeepsTheirOrder) {
  ScratchFolder folder;
  GraphDocument document;
  constexpr std::size_t nodes = 530000;
  // The new nodes have consecutive ids starting at this one, which the loop relies on when it adds
  // i.
  const vlt::node first = document.addNewNodes(nodes);
  vlt::LayoutProperty layout(&document.graph);
  std::string expected = "id,x,y,z\n";
  for (std::size_t i = 0; i < nodes; ++i) {
    // Every thousandth id needs quoting, which makes those rows longer than their neighbours: i =
    // 7 gives the id a,"7 and the field "a,""7" in the file.
    document.nodeIds[first.id + i] =
        i % 1000 == 7 ? "a,\"" + std::to_string(i) : "n" + std::to_string(i);
    const vlt::Coord position(float(i) * 0.25f, -float(i % 977), float(i % 3));
    layout.setNodeValue(vlt::node(first.id + unsigned(i)), position);
    // The expected rows are built one after another in a single thread, so a piece that was lost,
    // swapped or cut in the wrong place shows up as a difference.
    expected += (i % 1000 == 7 ? "\"a,\"\"" + std::to_string(i) + '"' : "n" + std::to_string(i)) +
                ',' + floatText(position.x()) + ',' + floatText(position.y()) + ',' +
                floatText(position.z()) + '\n';
  }
  EXPECT_EQ(writeAndRead(folder.path("many.csv"), OutputFormat::CSV, document, layout, true),
            expected);
}

/// Formats that carry attributes: what must come back, and what the ids become.
struct AttributeCase {
  const char *file;
  OutputFormat format;
  bool idsKept; ///< GML ids are integers; the others keep the file's ids.
};
// CSV and TSV are absent because their rows hold only an id and a position.
const AttributeCase ATTRIBUTE_CASES[] = {{"a.graphml", OutputFormat::GraphML, true},
                                         {"a.gml", OutputFormat::GML, false},
                                         {"a.gexf", OutputFormat::GEXF, true},
                                         {"a.json", OutputFormat::JSON, true},
                                         {"a.dot", OutputFormat::DOT, true}};

// Turns a missing column or value into a marker text, so a lost attribute fails a comparison
// instead of dereferencing null.
std::string textOf(const AttributeColumn *column, std::size_t index) {
  return column && column->has(index) ? column->text(index) : "<none>";
}

TEST(TextFormats, AttributesOfGraphNodesAndEdgesAreKept) {
  ScratchFolder folder;
  auto original = awkwardDocument();
  original->directed = true;
  auto layout = awkwardLayout(*original);
  for (const AttributeCase &c : ATTRIBUTE_CASES) {
    SCOPED_TRACE(c.file);
    writeAndRead(folder.path(c.file), c.format, *original, *layout, false);
    const auto document = readBack(folder.path(c.file));
    ASSERT_EQ(document->graph.nodeCount(), 4u);
    ASSERT_EQ(document->graph.edgeCount(), 3u);
    EXPECT_TRUE(document->directed);
    if (c.idsKept)
      EXPECT_EQ(document->nodeIds, original->nodeIds);
    else
      EXPECT_EQ(document->nodeIds, (std::vector<std::string>{"0", "1", "2", "3"}));
    // Edges are compared by index, so the order of nodes and edges has to survive as well as the
    // connections.
    for (std::uint32_t e = 0; e < 3; ++e)
      EXPECT_EQ(document->graph.edgeEnds(vlt::edge(e)), original->graph.edgeEnds(vlt::edge(e)));

    const AttributeColumn *label = document->findNodeColumn("label");
    EXPECT_EQ(textOf(label, 0), "A \"first\" one");
    EXPECT_EQ(textOf(label, 1), "café & <b>");
    EXPECT_EQ(textOf(label, 3), "last");
    const AttributeColumn *value = document->findNodeColumn("value");
    ASSERT_NE(value, nullptr);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(value->number(i), i * 1.5);
    // DOT stores the position in "pos", so its "x" is not compared with the layout.
    if (c.format != OutputFormat::DOT) {
      const AttributeColumn *x = document->findNodeColumn("x");
      ASSERT_NE(x, nullptr);
      // The file's number is read as a double, and 0.1 as a double differs from 0.1f; narrowing it
      // first makes the comparison exact. A missing value becomes 99 and fails.
      EXPECT_EQ(static_cast<float>(x->number(0).value_or(99)), 0.1f)
          << "the layout's x replaces the file's";
    }

    const AttributeColumn *weight = document->findEdgeColumn("weight");
    ASSERT_NE(weight, nullptr);
    // Unlike the positions, attribute values must keep full double precision, so nothing is
    // narrowed here.
    EXPECT_EQ(weight->number(0), 0.1);
    EXPECT_EQ(weight->number(2), 3.0);
    EXPECT_EQ(textOf(document->findEdgeColumn("kind"), 1), "strong tie");

    // Graph attributes are pairs of name and text, searched one by one. The marker remains if the
    // description was lost.
    std::string description = "<none>";
    for (const auto &[name, text] : document->graphAttributes)
      if (name == "description") description = text;
    EXPECT_EQ(description, "Made up.\nSecond line & <more>");
  }
}

TEST(TextFormats, JsonSaysWhetherEdgesRepeatAndReplacesBadUtf8) {
  ScratchFolder folder;
  GraphDocument document;
  document.directed = true;
  document.nodeFor("a");
  document.nodeFor("b\xff");
  document.graph.addEdge(vlt::node(0), vlt::node(1));
  vlt::LayoutProperty layout(&document.graph);
  const auto path = folder.path("m.json");
  EXPECT_NE(
      writeAndRead(path, OutputFormat::JSON, document, layout, false).find("\"multigraph\": false"),
      std::string::npos);
  // Adds the way back between the same two nodes. While the graph is directed these are two
  // different edges; once the flag is cleared below, both join the same pair and count as a
  // repeat.
  document.graph.addEdge(vlt::node(1), vlt::node(0));
  const std::string text = writeAndRead(path, OutputFormat::JSON, document, layout, false);
  EXPECT_NE(text.find("\"multigraph\": false"), std::string::npos) << "directed: two ways";
  document.directed = false;
  EXPECT_NE(
      writeAndRead(path, OutputFormat::JSON, document, layout, false).find("\"multigraph\": true"),
      std::string::npos);
  // The byte 0xff is not valid UTF-8, so it is written as the replacement character and the file
  // stays readable.
  EXPECT_EQ(readBack(path)->nodeIds[1], "b\uFFFD");
}

TEST(TextFormats, DotRendersWithNeatoAtTheWrittenPositions) {
  if (runProgram({"neato", "-V"}).status != 0) GTEST_SKIP() << "Graphviz neato not found";
  auto document = footballDocument();
  if (!document) FAIL() << "examples/football.graphml not found";
  ScratchFolder folder;
  auto layout = randomLayout(*document, 7);
  writeAndRead(folder.path("f.dot"), OutputFormat::DOT, *document, *layout, false);
  // With -n2 neato keeps the positions in the file and takes them as points, so it draws without
  // computing a layout of its own.
  const ProgramResult neato =
      runProgram({"neato", "-n2", "-Tpng", "-o", folder.file("f.png"), folder.file("f.dot")});
  EXPECT_EQ(neato.status, 0) << neato.err;
  // A PNG starts with one non-text byte, followed by these three letters.
  EXPECT_EQ(fileText(folder.path("f.png")).substr(1, 3), "PNG");
}

TEST(TextFormats, AttributeTypesSurviveEachTypedFormat) {
  using ValueType = AttributeColumn::ValueType;
  GraphDocument original;
  vlt::node created;
  for (const char *id : {"a", "b", "c"}) original.declareNode(id, created);
  original.graph.addEdge(vlt::node(0), vlt::node(1));
  original.graph.addEdge(vlt::node(1), vlt::node(2));
  struct Column {
    const char *name;
    ValueType type;
    std::vector<std::string> values;
  };
  // Each row has values that could pass for another type: 4000000000 is too large for a signed
  // 32-bit integer, the reals include whole numbers, and the texts include "7" and "true".
  const Column columns[] = {
      {"count", ValueType::Integer, {"7", "-3", "4000000000"}},
      {"share", ValueType::Real, {"7", "0.5", "2"}}, // whole numbers stay reals when declared
      {"flag", ValueType::Boolean, {"true", "false", "true"}},
      {"word", ValueType::Text, {"7", "x", "true"}},
  };
  for (const Column &c : columns) {
    // Booleans are stored as text, so only the declared type tells them from ordinary words.
    const bool text = c.type == ValueType::Boolean || c.type == ValueType::Text;
    AttributeColumn &column = original.nodeColumn(c.name, text ? AttributeColumn::Kind::Text
                                                               : AttributeColumn::Kind::Number);
    column.declareType(c.type);
    for (std::size_t i = 0; i < c.values.size(); ++i) column.setText(i, c.values[i]);
  }
  auto layout = awkwardLayout(original);
  ScratchFolder folder;
  for (const char *file : {"t.graphml", "t.gexf", "t.json"}) {
    SCOPED_TRACE(file);
    writeAndRead(folder.path(file), *outputFormatFromName(file), original, *layout, false);
    const auto document = readBack(folder.path(file));
    for (const Column &c : columns) {
      const AttributeColumn *column = document->findNodeColumn(c.name);
      ASSERT_NE(column, nullptr) << c.name;
      // The type is compared apart from the values, since a 7 reads the same whether it came back
      // as an integer or a real.
      EXPECT_EQ(column->valueType(), c.type) << c.name;
      for (std::size_t i = 0; i < c.values.size(); ++i)
        if (column->kind() == AttributeColumn::Kind::Number)
          EXPECT_EQ(column->number(i), std::stod(c.values[i])) << c.name << " " << i;
        else
          EXPECT_EQ(column->text(i), c.values[i]) << c.name << " " << i;
    }
    // The digits must be written out in full; a form such as 4e+09 has the same value but would
    // not be found.
    EXPECT_NE(fileText(folder.path(file)).find("4000000000"), std::string::npos);
  }
  // Untyped GML's whole numbers are integers in every typed format.
  writeAndRead(folder.path("t.gml"), OutputFormat::GML, original, *layout, false);
  const auto fromGml = readBack(folder.path("t.gml"));
  EXPECT_EQ(fromGml->findNodeColumn("count")->valueType(), ValueType::Integer);
  // This file was written in the loop above. The large count needs a 64-bit type, which GraphML
  // calls "long".
  EXPECT_NE(fileText(folder.path("t.graphml")).find("attr.name=\"count\" attr.type=\"long\""),
            std::string::npos);
}

} // namespace
