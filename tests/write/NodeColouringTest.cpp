// Node colours: forty categorical colours that stay apart, the largest
// groups coloured first, numbers on a ramp by one rule that every format
// follows, and the overrides of that rule.
#include <cmath>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "CategoryPalette.h"
#include "NodeColouring.h"
#include "PageColours.h"
#include "WriteTestSupport.h"

namespace {
using namespace writetest;

// Checks the palette by brute force in OKLab: each colour against a lightness band, then against
// the fixed greys and white, then against the colours before it.
TEST(CategoryPalette, FortyColoursStayApartFromEachOtherAndFromTheGreys) {
  const std::vector<Rgb> &palette = CategoryPalette::colours();
  ASSERT_EQ(palette.size(), 40u);
  EXPECT_EQ(hexText(palette[0]), "#1f77b4") << "Tableau's colours first";
  EXPECT_EQ(hexText(palette[8]), "#17becf");
  // Starts at the upper end and only shrinks, so after the loops it holds the smallest distance
  // between two palette entries.
  double closest = 1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const double lightness = CategoryPalette::oklab(palette[i])[0];
    EXPECT_TRUE(lightness > 0.44 && lightness < 0.88) << hexText(palette[i]);
    for (const Rgb &grey : {CategoryPalette::OTHER, CategoryPalette::MISSING, Rgb{1, 1, 1}})
      EXPECT_GT(CategoryPalette::distance(palette[i], grey), 0.08) << hexText(palette[i]);
    // Stopping below i visits each pair once and never measures a colour against itself, which
    // would give 0 and fail the final check.
    for (std::size_t j = 0; j < i; ++j)
      closest = std::min(closest, CategoryPalette::distance(palette[i], palette[j]));
  }
  // About five times a just noticeable difference in OKLab (0.02) at the least.
  EXPECT_GT(closest, 0.1);
}

/// One node per entry of `values` in a column "v" of `kind`; "" is no value.
std::unique_ptr<GraphDocument> valued(const std::vector<std::string> &values,
                                      AttributeColumn::Kind kind) {
  auto document = std::make_unique<GraphDocument>();
  AttributeColumn &column = document->nodeColumn("v", kind);
  // Row i of the column belongs to node i because the names are new and nodes are made in the
  // order of `values`.
  for (std::size_t i = 0; i < values.size(); ++i) {
    document->nodeFor("n" + std::to_string(i));
    // The node already exists here, so an empty entry leaves a gap in the column and not a missing
    // node.
    if (values[i].empty()) continue;
    // For a number column the entries must parse as numbers, since std::stod throws on other text.
    if (kind == AttributeColumn::Kind::Number)
      column.setNumber(i, std::stod(values[i]));
    else
      column.setText(i, values[i]);
  }
  return document;
}

/// `groups` values "0".."groups-1", value k on `size(k)` nodes.
std::vector<std::string> groupsOf(int groups, const std::function<int(int)> &size,
                                  const std::function<std::string(int)> &name) {
  // Groups come out one after another, value 0 first, so a node's index tells its group; the text
  // itself comes from `name(k)`.
  std::vector<std::string> values;
  for (int k = 0; k < groups; ++k)
    for (int i = 0; i < size(k); ++i) values.push_back(name(k));
  return values;
}

TEST(NodeColouring, OneRuleDecidesCategoriesOrRamp) {
  using Kind = NodeColouring::Kind;
  // The two namers differ only in whether the numbers are whole: 12 becomes "12" or "12.5".
  // Numbers that could be ids are judged by group size as well as by how many there are.
  const auto whole = [](int k) { return std::to_string(k); };
  const auto fraction = [](int k) { return std::to_string(k) + ".5"; };
  struct Case {
    const char *what;
    std::vector<std::string> values;
    AttributeColumn::Kind column;
    const char *colorBy;
    Kind expected;
  };
  // The two whole-number cases both have 200 distinct values and differ in how they are spread.
  // With ten groups of 50 and 190 single nodes, the forty largest groups hold 530 of 690 nodes;
  // with 200 pairs they hold only 80 of 400.
  const Case cases[] = {
      {"forty numbers: categories",
       groupsOf(
           40, [](int) { return 1; }, fraction),
       AttributeColumn::Kind::Number, "v", Kind::Categories},
      {"forty-one numbers: a ramp",
       groupsOf(
           41, [](int) { return 1; }, fraction),
       AttributeColumn::Kind::Number, "v", Kind::Ramp},
      {"ids whose largest groups hold most nodes: categories",
       groupsOf(
           200, [](int k) { return k < 10 ? 50 : 1; }, whole),
       AttributeColumn::Kind::Number, "v", Kind::Categories},
      {"whole numbers in small groups: a ramp",
       groupsOf(
           200, [](int) { return 2; }, whole),
       AttributeColumn::Kind::Number, "v", Kind::Ramp},
      {"many texts: categories",
       groupsOf(
           100, [](int) { return 1; }, whole),
       AttributeColumn::Kind::Text, "v", Kind::Categories},
      {"asked for categories",
       groupsOf(
           100, [](int) { return 1; }, fraction),
       AttributeColumn::Kind::Number, "v:category", Kind::Categories},
      {"asked for a ramp",
       groupsOf(
           3, [](int) { return 1; }, whole),
       AttributeColumn::Kind::Number, "v:ramp", Kind::Ramp},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const auto document = valued(c.values, c.column);
    std::string error;
    // A refused request ends the whole test here, so the later cases would not run.
    ASSERT_TRUE(NodeColouring::check(*document, c.colorBy, error)) << error;
    EXPECT_EQ(NodeColouring::of(*document, c.colorBy).kind(), c.expected);
    EXPECT_EQ(PageColours::of(*document, c.colorBy).kind, c.expected) << "the page decides alike";
  }
}

// Fifty groups of sizes 50 down to 1: the forty largest keep a colour and
// the legend lists them in legend order, the ten smallest are "other".
TEST(NodeColouring, TheLargestGroupsGetTheColours) {
  // Adding 100 keeps the names three digits long, "g100" to "g149", so alphabetical order and
  // order by falling size agree and entry k of the legend must be name(k).
  const auto name = [](int k) { return "g" + std::to_string(100 + k); };
  const auto document = valued(groupsOf(
                                   50, [](int k) { return 50 - k; }, name),
                               AttributeColumn::Kind::Text);
  const NodeColouring colouring = NodeColouring::of(*document, "v");
  const auto &legend = colouring.legend();
  // Forty coloured groups plus one closing entry that stands for the other ten.
  ASSERT_EQ(legend.size(), 41u);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(legend[std::size_t(k)].text, name(k));
  EXPECT_EQ(legend.back().text, "other (10 more values)");
  // The sizes 50 + 49 + ... + 1 make 1275 nodes, and the last, index 1274, is the only member of
  // the smallest group.
  const std::size_t smallest = document->graph.nodeCount() - 1; // in group 49
  EXPECT_EQ(hexText(colouring.colourOf(smallest)), hexText(CategoryPalette::OTHER));
  EXPECT_EQ(hexText(colouring.colourOf(0)), hexText(CategoryPalette::colours()[0]));
}

TEST(NodeColouring, AskingForARampOfTextsIsRefused) {
  auto document = valued({"a", "b"}, AttributeColumn::Kind::Text);
  std::string error;
  EXPECT_FALSE(NodeColouring::check(*document, "v:ramp", error));
  EXPECT_EQ(error,
            "node attribute \"v\" holds text, which has no ramp (--color-by v:category or v)");
  // The message names the attribute without its suffix and lists those that exist.
  EXPECT_FALSE(NodeColouring::check(*document, "w:category", error));
  EXPECT_EQ(error, "no node attribute \"w\" to colour by (node attributes: v)");
  // An attribute whose own name ends in ":ramp" is that attribute.
  document->nodeColumn("v:ramp", AttributeColumn::Kind::Text).setText(0, "x");
  // The same request was refused above; it passes now because a full attribute name takes
  // precedence over reading the ending as a suffix.
  EXPECT_TRUE(NodeColouring::check(*document, "v:ramp", error));
  EXPECT_EQ(NodeColouring::attributeOf(*document, "v:ramp"), "v:ramp");
  EXPECT_EQ(NodeColouring::of(*document, "v:ramp").kind(), NodeColouring::Kind::Categories);
}

// A ramp's legend in a picture: the title, and the lowest and highest value
// below the colour bar, as text.
TEST(NodeColouring, PicturesShowARampsEnds) {
  std::vector<std::string> values;
  // Gives 61 distinct values from 10 to 10 + 60 / 3 = 30, mostly fractions and more than forty, so
  // plain "v" leads to a ramp.
  for (int i = 0; i <= 60; ++i) values.push_back(std::to_string(10 + i / 3.0));
  auto document = valued(values, AttributeColumn::Kind::Number);
  auto layout = randomLayout(*document, 4);
  ScratchFolder folder;
  const std::string svg = writeAndRead(folder.path("r.svg"), OutputFormat::SVG, *document, *layout,
                                       false, {"v", "", 600, 600});
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(svg.c_str()));
  std::vector<std::string> texts;
  for (const pugi::xpath_node &text : xml.select_nodes("//*[local-name()='text']"))
    texts.push_back(text.node().child_value());
  // Comparing the whole list also fails on any extra text element, such as a node label, and fixes
  // the order: title, low end, high end.
  EXPECT_EQ(texts, (std::vector<std::string>{"v", "10", "30"}));
  EXPECT_NE(svg.find("linearGradient"), std::string::npos) << "the colour bar";
}

} // namespace
